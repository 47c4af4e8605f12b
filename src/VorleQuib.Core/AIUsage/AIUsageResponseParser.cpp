/*
 * Turns the parsed JSON answers of the usage services into lists of AIUsageWindow, with one
 * function for each answer shape. Each finds the object that holds the limits, reads a used share
 * or works it out from amounts, and adds the length and reset time where it can. Percentages pass
 * through the Window helper and so through SetUsedPercent, which keeps them within 0 to 100. An
 * entry without a usable figure is left out instead of being shown as zero. The functions keep no
 * state of their own, and the order of the returned list matters, since PrimaryWindow takes the
 * first entry.
 */
#include "VorleQuib.Core/AIUsage/AIUsageResponseParser.h"

#include "VorleQuib.Core/AIUsage/AIJson.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace VorleQuib::AIUsageResponseParser {

namespace {

constexpr int Largest = std::numeric_limits<int>::max();

// Returns null for a null node or one that is not an object, so lookups can be chained without a
// test at each step. The child may be of any JSON type, unlike the lookups through AIJson::Obj.
const Json* Child(const Json* node, std::string_view name)
{
    return node && node->IsObject() ? node->Find(name) : nullptr;
}

// The order of the names is their precedence: the first one that yields an object wins, and later
// spellings are not looked at.
const Json* FirstObject(const Json* node, std::initializer_list<std::string_view> names)
{
    for (const std::string_view name : names) {
        if (const Json* child = AIJson::Obj(node, name))
            return child;
    }
    return nullptr;
}

// The parsers hand over raw percentages, and the setter clamps them here: 104.2 is stored as 100.
// Setting UsedPercent directly would skip that.
AIUsageWindow Window(QString title, std::optional<double> used)
{
    AIUsageWindow window(std::move(title));
    window.SetUsedPercent(used);
    return window;
}

} // namespace

// Makes the short titles used by Zai and ClinePass. It rounds down to the largest unit, so 300
// gives "5h" and 43200 gives "4w", where PeriodLabel would say "30 d" for the same length.
QString Period(int m)
{
    if (m < 60)
        return QString::number(m) + u'm';
    if (m < 1440)
        return QString::number(m / 60) + u'h';
    if (m < 10080)
        return QString::number(m / 1440) + u'd';
    return QString::number(m / 10080) + u'w';
}

// Lower-cases the rest of each word, so "TIME LIMIT" becomes "Time Limit". Empty pieces from
// doubled spaces are kept, and the join restores the spacing.
QString Capitalized(const QString& text)
{
    QStringList pieces = text.split(u' ');
    for (QString& piece : pieces) {
        if (!piece.isEmpty())
            piece = piece.left(1).toUpper() + piece.mid(1).toLower();
    }
    return pieces.join(u' ');
}

std::vector<AIUsageWindow> Codex(const Json& answer)
{
    std::vector<AIUsageWindow> windows;
    const Json* limits = AIJson::Obj(&answer, "rate_limit");
    const std::pair<std::string_view, const char*> entries[] = {{"primary_window", "Current session"},
                                                                {"secondary_window", "Weekly"}};
    for (const auto& [name, title] : entries) {
        const Json* w = AIJson::Obj(limits, name);
        const auto used = AIJson::Number(Child(w, "used_percent"));
        if (!used)
            continue;
        AIUsageWindow window = Window(QString::fromLatin1(title), used);
        // Whole minutes only: 18000 seconds gives 300. Without this field the length stays empty,
        // and PeriodLabel falls back to the title.
        if (const auto seconds = AIJson::Integer(Child(w, "limit_window_seconds")))
            window.WindowMinutes = *seconds / 60;
        window.ResetsAt = AIJson::Date(Child(w, "reset_at"));
        windows.push_back(std::move(window));
    }
    return windows;
}

// The lengths come from the table, not from the answer: 300 is 5 × 60 minutes and 10080 is 7 ×
// 1440. The utilization figure is taken as a percentage as it stands, so 0.5 means half a percent.
std::vector<AIUsageWindow> Claude(const Json& answer)
{
    std::vector<AIUsageWindow> windows;
    const std::tuple<std::string_view, const char*, int> entries[] = {{"five_hour", "Current session", 300},
                                                                      {"seven_day", "Weekly", 10080}};
    for (const auto& [name, title, minutes] : entries) {
        const Json* w = AIJson::Obj(&answer, name);
        const auto used = AIJson::Number(Child(w, "utilization"));
        if (!used)
            continue;
        AIUsageWindow window = Window(QString::fromLatin1(title), used);
        window.WindowMinutes = minutes;
        window.ResetsAt = AIJson::Date(Child(w, "resets_at"));
        windows.push_back(std::move(window));
    }
    return windows;
}

// Reset times arrive as seconds from now, so `now` has to be close to the moment of the answer; an
// offset of 3600 at 12:00 gives 13:00.
std::vector<AIUsageWindow> OpenCode(const Json& answer, Instant now)
{
    // The limits may sit under "usage", under "data" or at the top level, and are looked for in
    // that order.
    const Json* root = AIJson::Obj(&answer, "usage");
    if (!root)
        root = AIJson::Obj(&answer, "data");
    if (!root)
        root = &answer;
    struct Entry {
        std::initializer_list<std::string_view> Names;
        const char* Title;
        std::optional<int> Minutes;
    };
    // Brace-initialising the aggregate keeps the arrays behind the initializer_list members alive
    // as long as `entries`. If Entry got a constructor taking the list, those arrays would be gone
    // before the loop reads them.
    const Entry entries[] = {
        {{"rollingUsage", "rolling", "rolling_usage", "rollingWindow"}, "Rolling", std::nullopt},
        {{"weeklyUsage", "weekly", "weekly_usage", "weeklyWindow"}, "Weekly", 10080},
        {{"monthlyUsage", "monthly", "monthly_usage", "monthlyWindow"}, "Monthly", std::nullopt},
    };
    std::vector<AIUsageWindow> windows;
    for (const Entry& entry : entries) {
        const Json* w = FirstObject(root, entry.Names);
        const auto used =
            AIJson::FirstNumber(w, {"usagePercent", "usage_percent", "percentUsed", "used_percent", "percent"});
        if (!used)
            continue;
        AIUsageWindow window = Window(QString::fromLatin1(entry.Title), used);
        // Rolling and monthly have no fixed length here, so PeriodLabel shows their titles and
        // Pick sorts them after the weekly window.
        window.WindowMinutes = entry.Minutes;
        // An offset beyond the range of instants is no reset time.
        if (const auto seconds = AIJson::FirstNumber(w, {"resetInSec", "resetInSeconds", "reset_in_sec"}))
            window.ResetsAt = AIJson::AddSeconds(now, *seconds);
        windows.push_back(std::move(window));
    }
    return windows;
}

std::vector<AIUsageWindow> Zai(const Json& answer)
{
    const Json* root = AIJson::Obj(&answer, "data");
    if (!root)
        root = &answer;
    const Json* limits = Child(root, "limits");
    if (!limits || !limits->IsArray())
        return {};
    // Each window carries a sort key until all are read, because the order of the answer is not
    // the order returned.
    std::vector<std::pair<int, AIUsageWindow>> keyed;
    for (const Json& e : limits->Items()) {
        if (!e.IsObject())
            continue;
        const auto type = AIJson::String(e.Find("type"));
        if (!type)
            continue;
        // An amount is preferred over a ready percentage. With usage 200 and remaining 50 but no
        // currentValue, 150 is taken as used, which is 75 percent. If remaining is missing too, it
        // defaults to the full size and the used share is 0.
        std::optional<double> used;
        if (const auto size = AIJson::Number(e.Find("usage"))) {
            double current = 0;
            if (const auto value = AIJson::Number(e.Find("currentValue")))
                current = *value;
            else
                current = std::max(0.0, *size - AIJson::Number(e.Find("remaining")).value_or(*size));
            // A size of zero or less counts as 0 percent used, which avoids a division by zero.
            used = *size > 0 ? current / *size * 100 : 0;
        } else {
            used = AIJson::Number(e.Find("percentage"));
            if (!used)
                continue;
        }
        // The unit is held in minutes, so unit 3 with number 5 gives 5 × 60 = 300. Any other code
        // leaves it empty, and the window then has no length.
        std::optional<std::int64_t> unit;
        switch (AIJson::Integer(e.Find("unit")).value_or(0)) {
        case 1: unit = 1440; break;
        case 3: unit = 60; break;
        case 5: unit = 1; break;
        case 6: unit = 10080; break;
        default: break;
        }
        std::optional<int> minutes;
        if (const auto number = AIJson::Integer(e.Find("number")); unit && number) {
            // Number × unit in 64 bits, saturated where it is stored.
            minutes = int(std::clamp<std::int64_t>(std::int64_t(*number) * *unit,
                                                   std::numeric_limits<int>::min(), Largest));
        }
        // Without a length the title is made from the type, so "TIME_LIMIT" reads "Time Limit".
        // The replace works on a copy because the unchanged type is compared again below.
        QString title = minutes ? Period(*minutes) : Capitalized(QString(*type).replace(u'_', u' '));
        AIUsageWindow window = Window(std::move(title), used);
        window.WindowMinutes = minutes;
        window.ResetsAt = AIJson::Date(e.Find("nextResetTime"));
        // TIME_LIMIT entries get key 0 and so come before positive lengths, however long they are,
        // while entries of unknown length go last. The stable sort keeps the answer's order among
        // equal keys.
        const int key = *type == QStringLiteral("TIME_LIMIT") ? 0 : minutes.value_or(Largest);
        keyed.emplace_back(key, std::move(window));
    }
    std::ranges::stable_sort(keyed, {}, &std::pair<int, AIUsageWindow>::first);
    std::vector<AIUsageWindow> windows;
    for (auto& [key, window] : keyed)
        windows.push_back(std::move(window));
    return windows;
}

// The title depends on the position in `answers`, so callers must keep the order. If the first
// answer has no figure, the second is still titled "Billing period".
std::vector<AIUsageWindow> Grok(const std::vector<Json>& answers)
{
    std::vector<AIUsageWindow> windows;
    for (std::size_t i = 0; i < answers.size(); ++i) {
        const Json* q = AIJson::Obj(&answers[i], "config");
        if (!q)
            q = &answers[i];
        const auto used = AIJson::FirstNumber(q, {"creditUsagePercent", "usage_percentage", "usagePercent"});
        if (!used)
            continue;
        AIUsageWindow window =
            Window(i == 0 ? QStringLiteral("Credits") : QStringLiteral("Billing period"), used);
        window.Kind = AIUsageWindowKind::Credit;
        window.ResetsAt = AIJson::Date(Child(q, "billingPeriodEnd"));
        windows.push_back(std::move(window));
    }
    return windows;
}

// Without a positive budget there is nothing to measure against, so the window carries only the
// balance and no percentage. Pick then prefers any measured window over it.
std::optional<AIUsageWindow> Xai(const Json& answer, std::optional<double> budget)
{
    const auto amount = AIJson::FirstNumber(&answer, {"val", "total"});
    if (!amount)
        return std::nullopt;
    // The amount is in hundredths, with credit as a negative number: -2500 gives a balance of 25.
    // Zero or a positive amount gives 0.
    const double balance = std::max(0.0, -*amount / 100);
    if (budget && *budget > 0) {
        // With a budget of 100 and a balance of 25, 75 percent is used. A balance that reaches or
        // exceeds the budget counts as 0 percent. The budget must be in the same unit as the
        // balance.
        AIUsageWindow window = Window(AIUsageText::Get(QStringLiteral("Monthly budget")),
                                      *budget > balance ? (*budget - balance) / *budget * 100 : 0);
        window.Kind = AIUsageWindowKind::Budget;
        window.RemainingAmountUsd = balance;
        window.WindowMinutes = 43200;
        return window;
    }
    AIUsageWindow window(AIUsageText::Get(QStringLiteral("Prepaid balance")));
    window.Kind = AIUsageWindowKind::Credit;
    window.RemainingAmountUsd = balance;
    return window;
}

std::vector<AIUsageWindow> Cursor(const Json& answer)
{
    const Json* usage = AIJson::Obj(&answer, "individualUsage");
    const Json* plan = AIJson::Obj(usage, "plan");
    if (!plan)
        plan = AIJson::Obj(usage, "overall");
    // A ready percentage wins. Otherwise it is worked out, so 15 used of 20 gives 75; a missing
    // amount, or a limit that is not positive, yields no window.
    auto used = AIJson::Number(Child(plan, "totalPercentUsed"));
    if (!used) {
        const auto spent = AIJson::Number(Child(plan, "used"));
        const auto limit = AIJson::Number(Child(plan, "limit"));
        if (!spent || !limit || *limit <= 0)
            return {};
        used = *spent / *limit * 100;
    }
    const auto start = AIJson::Date(answer.Find("billingCycleStart"));
    const auto end = AIJson::Date(answer.Find("billingCycleEnd"));
    AIUsageWindow window = Window(AIUsageText::Get(QStringLiteral("Plan usage")), used);
    // The length is set only when both ends are known and in order. The end still serves as the
    // reset time without a start.
    if (start && end && *start < *end) {
        const double minutes = std::chrono::duration<double, std::ratio<60>>(*end - *start).count();
        // Limited while still a double, because converting one beyond the range of int is
        // undefined. A cycle of 30 days gives 43200.
        window.WindowMinutes = int(std::min(std::floor(minutes), double(Largest)));
    }
    window.ResetsAt = end;
    return {window};
}

std::vector<AIUsageWindow> Copilot(const Json& answer)
{
    const Json* snapshots = AIJson::Obj(&answer, "quota_snapshots");
    const auto reset = AIJson::Date(answer.Find("quota_reset_date"));
    std::vector<AIUsageWindow> windows;
    const std::pair<std::string_view, const char*> entries[] = {{"premium_interactions", "Premium requests"},
                                                                {"chat", "Chat"}};
    for (const auto& [name, title] : entries) {
        const Json* q = AIJson::Obj(snapshots, name);
        // Only a flag that reads as true drops the quota; otherwise the remaining percentage
        // decides.
        if (!q || AIJson::Bool(q->Find("unlimited")) == true)
            continue;
        const auto remaining = AIJson::Number(q->Find("percent_remaining"));
        if (!remaining)
            continue;
        // The answer gives what is left, so 80 remaining is stored as 20 used. A negative
        // remainder goes above 100 and is clamped.
        AIUsageWindow window = Window(QString::fromLatin1(title), 100 - *remaining);
        window.ResetsAt = reset;
        windows.push_back(std::move(window));
    }
    return windows;
}

// Gathers the buckets of all groups, then returns at most two: the first five-hour one and the
// first weekly one. Buckets whose names match neither are dropped.
std::vector<AIUsageWindow> Antigravity(const Json& groups)
{
    const auto isFiveHour = [](const QString& name) {
        return name.contains(QStringLiteral("five")) || name.contains(QStringLiteral("5 hour")) ||
               name.contains(QStringLiteral("5h"));
    };
    std::vector<std::pair<QString, AIUsageWindow>> collected;
    for (const Json& group : groups.Items()) {
        if (!group.IsObject())
            continue;
        for (const Json& bucket : group["buckets"].Items()) {
            if (!bucket.IsObject())
                continue;
            // The fraction left is looked for in three places, in order. 0.25 left becomes 100 -
            // 25 = 75 percent used.
            auto fraction = AIJson::Number(bucket.Find("remainingFraction"));
            const Json* remaining = AIJson::Obj(&bucket, "remaining");
            if (!fraction)
                fraction = AIJson::Number(Child(remaining, "remainingFraction"));
            if (!fraction)
                fraction = AIJson::Number(Child(remaining, "value"));
            if (!fraction)
                continue;
            // Lower-casing here is what makes the name searches below ignore case. The pair keeps
            // this form, since the title is capitalised again.
            QString name =
                AIJson::String(bucket.Find("displayName"))
                    .value_or(AIJson::String(bucket.Find("window")).value_or(QStringLiteral("Usage")))
                    .toLower();
            AIUsageWindow window = Window(Capitalized(name), 100 - *fraction * 100);
            // The week test comes first, so a name that matches both gets 10080 minutes.
            if (name.contains(QStringLiteral("week")))
                window.WindowMinutes = 10080;
            else if (isFiveHour(name))
                window.WindowMinutes = 300;
            window.ResetsAt = AIJson::Date(bucket.Find("resetTime"));
            collected.emplace_back(std::move(name), std::move(window));
        }
    }
    const auto five = std::ranges::find_if(collected, [&](const auto& pair) { return isFiveHour(pair.first); });
    const auto week = std::ranges::find_if(
        collected, [](const auto& pair) { return pair.first.contains(QStringLiteral("week")); });
    const bool hasFive = five != collected.end();
    const bool hasWeek = week != collected.end();
    // Both searches can land on the same bucket when its name matches both; the titles are then
    // equal and it is returned once. With two different buckets, the five-hour one leads and
    // becomes the primary window.
    if (hasFive && hasWeek && five->second.Title != week->second.Title)
        return {five->second, week->second};
    if (hasFive)
        return {five->second};
    if (hasWeek)
        return {week->second};
    return {};
}

// Keeps the order of the answer, unlike Zai, and needs both a type and a used percentage for each
// entry.
std::vector<AIUsageWindow> ClinePass(const Json& answer)
{
    const Json* data = AIJson::Obj(&answer, "data");
    const Json* limits = Child(data, "limits");
    if (!limits || !limits->IsArray())
        return {};
    std::vector<AIUsageWindow> windows;
    for (const Json& e : limits->Items()) {
        if (!e.IsObject())
            continue;
        auto type = AIJson::String(e.Find("type"));
        const auto used = AIJson::Number(e.Find("percentUsed"));
        if (!type || !used)
            continue;
        const QString lower = type->toLower();
        AIUsageWindow window;
        if (lower == QStringLiteral("weekly")) {
            window = Window(QStringLiteral("Weekly"), used);
            window.WindowMinutes = 10080;
        } else {
            // The second name is tried when the first is absent or JSON null, not when it holds a
            // value of some other kind.
            const Json* minutesNode = e.Find("windowMinutes");
            if (!minutesNode || minutesNode->IsNull())
                minutesNode = e.Find("durationMinutes");
            const auto minutes = AIJson::Integer(minutesNode);
            // 300 minutes gives the title "5h"; without a length, a type such as "five_hour"
            // becomes "Five Hour".
            window = Window(minutes ? Period(*minutes) : Capitalized(QString(lower).replace(u'_', u' ')), used);
            window.WindowMinutes = minutes;
        }
        window.ResetsAt = AIJson::Date(e.Find("resetsAt"));
        windows.push_back(std::move(window));
    }
    return windows;
}

} // namespace VorleQuib::AIUsageResponseParser
