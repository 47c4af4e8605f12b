/*
 * Decides what the usage meters show: which provider and window are picked, how lengths and reset
 * times read, how tall the details panel is, and how statuses become cache text and back.
 * ShownLimit drops undetected and hidden statuses, chooses one by pin or by last use, and hands
 * its windows to Pick. The selection functions work on copies and leave the caller's list alone.
 * State kept between calls is the text resolver, which is guarded by a mutex, and static tables
 * built on first use.
 */
#include "VorleQuib.Core/AIUsage/AIUsageModel.h"

#include "VorleQuib.Core/Basics/Numbers.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>

namespace VorleQuib {

namespace {

// Name and Logo point at string literals and are read back as Latin-1, so a new row should keep to
// plain ASCII text.
struct ProviderLook {
    const char* Name;
    const char* Logo;
    AIColor Tint;
    AIColor First;
    AIColor Second;
};

const ProviderLook& Look(AIProvider provider)
{
    // Rows are found by the enumerator's number, so they must stand in the order of AIProvider.
    // Grok has value 4 and takes the fifth row; an enumerator inserted without a row at the same
    // place would shift the later providers onto the wrong rows.
    static const ProviderLook looks[] = {
        {"Codex", "AIProviderCodex", {0.33, 0.6, 1.0}, {0.55, 0.55, 1.0}, {0.24, 0.36, 0.98}},
        {"Claude", "AIProviderClaude", {0.95, 0.55, 0.33}, {0.87, 0.47, 0.34}, {0.78, 0.38, 0.26}},
        {"OpenCode", "AIProviderOpenCode", {0.85, 0.85, 0.85}, {0.3, 0.3, 0.3}, {0.14, 0.14, 0.14}},
        {"Z.ai", "AIProviderZAI", {0.3, 0.75, 0.95}, {0.2, 0.5, 0.95}, {0.1, 0.3, 0.7}},
        {"Grok", "AIProviderGrok", {0.9, 0.9, 0.9}, {0.28, 0.28, 0.28}, {0.08, 0.08, 0.08}},
        {"xAI", "AIProviderXAI", {0.9, 0.9, 0.9}, {0.28, 0.28, 0.28}, {0.08, 0.08, 0.08}},
        {"Cursor", "AIProviderCursor", {1.0, 0.7, 0.25}, {0.24, 0.24, 0.24}, {0.1, 0.1, 0.1}},
        {"Copilot", "AIProviderCopilot", {0.62, 0.48, 1.0}, {0.45, 0.32, 0.95}, {0.24, 0.18, 0.7}},
        {"Antigravity", "AIProviderAntigravity", {0.36, 0.55, 0.98}, {0.32, 0.6, 1.0}, {0.55, 0.35, 0.95}},
        {"ClinePass", "AIProviderCline", {0.4, 0.85, 0.6}, {0.2, 0.65, 0.45}, {0.1, 0.42, 0.3}},
    };
    static const ProviderLook unknown = {
        "ClinePass", "AIProvider", {0.9, 0.9, 0.9}, {0.28, 0.28, 0.28}, {0.08, 0.08, 0.08}};
    // A negative value turns into a huge index in the unsigned cast, so this one comparison
    // catches values on both sides of the table.
    const auto index = static_cast<std::size_t>(provider);
    return index < std::size(looks) ? looks[index] : unknown;
}

// The function-local static is built at the first call, so a text can be looked up even while
// other files' statics are being initialised. Hold ResolverLock while using the returned
// reference.
std::function<QString(const QString&)>& Resolver()
{
    static std::function<QString(const QString&)> resolver;
    return resolver;
}

std::mutex& ResolverLock()
{
    static std::mutex lock;
    return lock;
}

} // namespace

const std::vector<AIProvider>& AIProviderExtensions::All()
{
    static const std::vector<AIProvider> all = EnumValues<AIProvider>();
    return all;
}

QString AIProviderExtensions::Name(AIProvider provider)
{
    return QString::fromLatin1(Look(provider).Name);
}

QString AIProviderExtensions::LogoAssetName(AIProvider provider)
{
    // The bound here is the number of enumerators, not of table rows; beyond it the asset name is
    // built from NameOf instead.
    const auto index = static_cast<std::size_t>(provider);
    return index < All().size() ? QString::fromLatin1(Look(provider).Logo)
                                : QStringLiteral("AIProvider") + NameOf(provider);
}

AIColor AIProviderExtensions::BrandTint(AIProvider provider)
{
    return Look(provider).Tint;
}

std::pair<AIColor, AIColor> AIProviderExtensions::TileGradient(AIProvider provider)
{
    return {Look(provider).First, Look(provider).Second};
}

void AIUsageWindow::SetUsedPercent(std::optional<double> percent)
{
    // NaN must not reach std::clamp, which needs values that can be ordered. Infinities are fine
    // and end up as 0 or 100; an empty value clears the field.
    if (percent && !std::isnan(*percent))
        percent = std::clamp(*percent, 0.0, 100.0);
    UsedPercent = percent;
}

std::optional<double> AIUsageWindow::RemainingPercent() const
{
    if (!UsedPercent)
        return std::nullopt;
    return 100.0 - *UsedPercent;
}

// Lengths are cut down to whole units, so 300 minutes gives "5 h" and 90 gives "1 h". From a week
// up, only exact multiples read as weeks: 20160 gives "2 wk", while 43200 leaves 2880 over and
// gives "30 d".
QString AIUsageWindow::PeriodLabel() const
{
    if (!WindowMinutes)
        return Title;
    const int m = *WindowMinutes;
    if (m < 60)
        return QString::number(m) + QStringLiteral(" min");
    if (m < 1440)
        return QString::number(m / 60) + QStringLiteral(" h");
    if (m < 10080)
        return QString::number(m / 1440) + QStringLiteral(" d");
    if (m % 10080 == 0)
        return QString::number(m / 10080) + QStringLiteral(" wk");
    return QString::number(m / 1440) + QStringLiteral(" d");
}

// With a plain ==, a NaN percentage would make a window differ from its own copy, and SameAs,
// which compares the window lists through this operator, would report a change where there is
// none.
bool AIUsageWindow::operator==(const AIUsageWindow& other) const
{
    return Title == other.Title && Kind == other.Kind && SameNumber(UsedPercent, other.UsedPercent) &&
           SameNumber(RemainingAmountUsd, other.RemainingAmountUsd) && WindowMinutes == other.WindowMinutes &&
           ResetsAt == other.ResetsAt;
}

bool AITokenCostSummary::operator==(const AITokenCostSummary& other) const
{
    return TodayTokens == other.TodayTokens && Last30DaysTokens == other.Last30DaysTokens &&
           SameNumber(TodayCostUsd, other.TodayCostUsd) &&
           SameNumber(Last30DaysCostUsd, other.Last30DaysCostUsd);
}

// The date can only move forward: an earlier or empty `at` leaves LastUsedAt as it was.
AIProviderStatus AIProviderStatus::WithLastUsed(std::optional<Instant> at) const
{
    AIProviderStatus copy = *this;
    copy.LastUsedAt = AIUsagePresentation::LatestDate(LastUsedAt, at);
    return copy;
}

// Compares every field, the timestamps included, so two statuses that differ only in UpdatedAt are
// not the same. A field added to the struct has to be added here too.
bool AIProviderStatus::SameAs(const AIProviderStatus& other) const
{
    return Provider == other.Provider && Detected == other.Detected && Source == other.Source &&
           Windows == other.Windows && Activity == other.Activity && TokenCost == other.TokenCost &&
           Error == other.Error && UpdatedAt == other.UpdatedAt && LastUsedAt == other.LastUsedAt &&
           RetryAt == other.RetryAt && RetryReason == other.RetryReason;
}

QByteArray AIUsageCache::Write(const std::vector<AIProviderStatus>& statuses)
{
    JsonStyle style;
    style.EscapesAll = false;
    return QByteArray::fromStdString(ToJson(statuses).Write(style));
}

std::vector<AIProviderStatus> AIUsageCache::Read(QByteArrayView text)
{
    std::vector<AIProviderStatus> statuses =
        FromJson<std::vector<AIProviderStatus>>(Json::Parse(std::string_view(text.data(), text.size())));
    // Fields points at UsedPercent itself, so parsing does not go through the setter. Passing each
    // value through it again restores the 0 to 100 range: a stored 140 comes back as 100.
    for (AIProviderStatus& status : statuses) {
        for (AIUsageWindow& window : status.Windows)
            window.SetUsedPercent(window.UsedPercent);
    }
    return statuses;
}

bool AIUsageWidgetSettings::IsHidden(AIProvider provider) const
{
    return std::ranges::find(HiddenProviders, provider) != HiddenProviders.end();
}

// Leaves this object unchanged and returns a copy. With Grok, Codex, Grok hidden, hiding Claude
// gives Codex, Claude, Grok.
AIUsageWidgetSettings AIUsageWidgetSettings::WithHidden(AIProvider provider, bool hidden) const
{
    std::vector<AIProvider> list = HiddenProviders;
    std::erase(list, provider);
    if (hidden)
        list.push_back(provider);
    // std::unique removes only neighbouring duplicates, so the sort has to come first. It also
    // gives the list one fixed order, whatever order the providers were hidden in.
    std::ranges::sort(list);
    list.erase(std::unique(list.begin(), list.end()), list.end());
    AIUsageWidgetSettings copy = *this;
    copy.HiddenProviders = std::move(list);
    return copy;
}

// The result points into `windows`, so it is valid only as long as that list lives unchanged.
// Windows with a percentage are preferred; if none has one, the first window is returned, and an
// empty list gives null.
const AIUsageWindow* AIUsageWidgetSettings::Pick(AIUsageLimitWindow limitWindow,
                                                 const std::vector<AIUsageWindow>& windows)
{
    std::vector<const AIUsageWindow*> measured;
    for (const AIUsageWindow& window : windows) {
        if (window.UsedPercent)
            measured.push_back(&window);
    }
    // An unknown length counts as the longest. With lengths 300, 10080 and unknown, Shortest picks
    // 300 and Longest picks the unknown one; on equal lengths the stable sort gives Shortest the
    // earlier window and Longest the later.
    const auto minutes = [](const AIUsageWindow* window) {
        return window->WindowMinutes.value_or(std::numeric_limits<int>::max());
    };
    std::ranges::stable_sort(measured, {}, minutes);
    if (measured.empty())
        return windows.empty() ? nullptr : &windows.front();
    return limitWindow == AIUsageLimitWindow::Shortest ? measured.front() : measured.back();
}

std::optional<AIUsageWidgetSettings::Shown>
AIUsageWidgetSettings::ShownLimit(const std::vector<AIProviderStatus>& statuses) const
{
    std::vector<AIProviderStatus> candidates;
    for (const AIProviderStatus& status : statuses) {
        if (status.Detected && !IsHidden(status.Provider))
            candidates.push_back(status);
    }
    std::optional<AIProviderStatus> chosen;
    // A pin counts only among the candidates, so a hidden or undetected pinned provider falls
    // through to the choices below. A pinned provider without windows stays chosen, and the result
    // is then empty.
    if (PinnedProvider) {
        const auto pinned = std::ranges::find(candidates, *PinnedProvider, &AIProviderStatus::Provider);
        if (pinned != candidates.end())
            chosen = *pinned;
    }
    // Only the status is taken from the recent limit. Its window is dropped, because Pick chooses
    // again by LimitWindow further down.
    if (!chosen) {
        if (auto recent = AIUsagePresentation::MostRecentlyUsedLimit(candidates))
            chosen = std::move(recent->Status);
    }
    // Reached when no candidate with a known last use has a measured window; any provider with at
    // least one window will do here.
    if (!chosen) {
        for (const AIProviderStatus& status : AIUsagePresentation::OrderedByLastUsed(candidates)) {
            if (!status.Windows.empty()) {
                chosen = status;
                break;
            }
        }
    }
    if (!chosen)
        return std::nullopt;
    const AIUsageWindow* window = Pick(LimitWindow, chosen->Windows);
    if (!window)
        return std::nullopt;
    // The pointer leads into chosen->Windows, so the window is copied before `chosen` is moved
    // from.
    AIUsageWindow picked = *window;
    return Shown{std::move(*chosen), std::move(picked)};
}

std::optional<Instant> AIUsagePresentation::LatestDate(std::optional<Instant> a, std::optional<Instant> b)
{
    if (!a)
        return b;
    if (!b)
        return a;
    return *a > *b ? a : b;
}

std::vector<AIProviderStatus>
AIUsagePresentation::OrderedByLastUsed(const std::vector<AIProviderStatus>& statuses)
{
    // A recorded date wins even while the agent is working. Working without a date sorts as the
    // latest possible moment, and a status with neither has no key and goes last.
    const auto key = [](const AIProviderStatus& status) -> std::optional<Instant> {
        if (status.LastUsedAt)
            return status.LastUsedAt;
        if (status.Activity == AIAgentActivity::Working)
            return Instant::max();
        return std::nullopt;
    };
    std::vector<AIProviderStatus> ordered = statuses;
    std::ranges::stable_sort(ordered, [&](const AIProviderStatus& a, const AIProviderStatus& b) {
        const auto ka = key(a);
        const auto kb = key(b);
        if (ka.has_value() != kb.has_value())
            return ka.has_value();
        if (ka && *ka != *kb)
            return *ka > *kb;
        // Equal or missing keys fall back to the name, which keeps the order from depending on the
        // input order of different providers.
        return AIProviderExtensions::Name(a.Provider) < AIProviderExtensions::Name(b.Provider);
    });
    return ordered;
}

std::vector<AIProviderStatus>
AIUsagePresentation::VisibleProviderStatuses(const std::vector<AIProviderStatus>& statuses)
{
    std::vector<AIProviderStatus> detected;
    for (const AIProviderStatus& status : statuses) {
        if (status.Detected)
            detected.push_back(status);
    }
    return OrderedByLastUsed(detected);
}

std::optional<AIUsageWidgetSettings::Shown>
AIUsagePresentation::MostRecentlyUsedLimit(const std::vector<AIProviderStatus>& statuses)
{
    for (const AIProviderStatus& status : VisibleProviderStatuses(statuses)) {
        // The list is sorted, so the first status without a key means that the rest have none
        // either, and the search can stop.
        if (!status.LastUsedAt && status.Activity != AIAgentActivity::Working)
            return std::nullopt;
        // Takes the first measured window in list order, whatever its length. A status with no
        // measured window is passed over for the next most recent one.
        for (const AIUsageWindow& window : status.Windows) {
            if (window.UsedPercent)
                return AIUsageWidgetSettings::Shown{status, window};
        }
    }
    return std::nullopt;
}

QString AIUsagePresentation::ResetLabel(Instant resetsAt, Instant now,
                                        const std::function<QString(Instant)>& format)
{
    // A reset time equal to `now` already counts as passed, and `format` is then not called.
    if (now < resetsAt)
        return AIUsageText::Format(QStringLiteral("Resets {0}"), format(resetsAt));
    return AIUsageText::Get(QStringLiteral("Resets soon"));
}

double AIUsageLayout::PopoverHeight(const std::vector<AIProviderStatus>& statuses)
{
    if (statuses.empty())
        return 240;
    // A status with two windows and nothing else takes 2 × 52 + 51 + 8 = 163, and the total is 163
    // + 64 + 22 = 249. With one window the sum is 197, which the clamp raises to 220.
    double height = 0;
    for (const AIProviderStatus& status : statuses) {
        height += 52.0 * double(status.Windows.size()) + 51;
        if (status.Windows.empty())
            height += 18;
        // Tests whether a count is present, not whether it is above zero, so a count of 0 still
        // gets its space while costs without counts add none.
        if (status.TokenCost && (status.TokenCost->TodayTokens || status.TokenCost->Last30DaysTokens))
            height += 40;
        if (status.Error)
            height += 26;
        height += 8;
    }
    return std::clamp(height + 64 + 22, 220.0, 500.0);
}

void AIUsageText::SetResolver(std::function<QString(const QString&)> resolver)
{
    const std::scoped_lock guard(ResolverLock());
    Resolver() = std::move(resolver);
}

QString AIUsageText::Get(const QString& english)
{
    // The resolver is copied under the lock and called after it is released. Called inside, a
    // resolver that itself used Get or SetResolver would block on the non-recursive mutex. The
    // copy also stays alive if another thread replaces the resolver meanwhile.
    std::function<QString(const QString&)> resolver;
    {
        const std::scoped_lock guard(ResolverLock());
        resolver = Resolver();
    }
    return resolver ? resolver(english) : english;
}

} // namespace VorleQuib
