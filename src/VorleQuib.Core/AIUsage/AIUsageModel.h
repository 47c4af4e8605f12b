#pragma once

#include "VorleQuib.Core/Basics/Fields.h"
#include "VorleQuib.Core/Basics/Format.h"
#include "VorleQuib.Core/Basics/Time.h"
#include "VorleQuib.Core/Settings/GridSize.h"

#include <QColor>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace VorleQuib {

/// The AI coding services whose usage the meters read. Stored by name.
enum class AIProvider { Codex, Claude, OpenCode, Zai, Grok, Xai, Cursor, Copilot, Antigravity, ClinePass };

enum class AIUsageWindowKind {
    /// A share of a limit.
    Quota,
    /// Money spent against a budget.
    Budget,
    /// Prepaid credit.
    Credit,
};

enum class AIUsageLimitWindow { Shortest, Longest };
enum class AIUsageClickAction { Details, Refresh, Nothing };
enum class AIAgentActivity { Working, Idle, Unknown };
enum class AIRetryReason { RateLimited, SignInRejected };

/// Three channels from 0 to 1.
struct AIColor {
    double R = 0;
    double G = 0;
    double B = 0;
};

/// Names, marks and colours of each provider.
namespace AIProviderExtensions {

/// Every provider, in the order the fetchers are made.
const std::vector<AIProvider>& All();
QString Name(AIProvider provider);
/// The file stem of the provider's image in the "AIProviders" assets folder.
QString LogoAssetName(AIProvider provider);
AIColor BrandTint(AIProvider provider);
/// Top colour, then bottom colour.
std::pair<AIColor, AIColor> TileGradient(AIProvider provider);

} // namespace AIProviderExtensions

/// One limit window of one provider.
struct AIUsageWindow {
    QString Title;
    AIUsageWindowKind Kind = AIUsageWindowKind::Quota;
    /// 0 to 100; set it through SetUsedPercent, which clamps.
    std::optional<double> UsedPercent;
    std::optional<double> RemainingAmountUsd;
    std::optional<int> WindowMinutes;
    std::optional<Instant> ResetsAt;

    AIUsageWindow() = default;
    explicit AIUsageWindow(QString title) : Title(std::move(title)) {}

    /// Clamped into 0..100; NaN is kept.
    void SetUsedPercent(std::optional<double> percent);
    std::optional<double> RemainingPercent() const;
    /// "5 h", "1 wk", "30 d", or the title when the length is unknown.
    QString PeriodLabel() const;

    /// Doubles that are both NaN count as equal.
    bool operator==(const AIUsageWindow& other) const;

    static constexpr auto Fields = std::tuple{
        Field{"title", &AIUsageWindow::Title},
        Field{"kind", &AIUsageWindow::Kind},
        Field{"usedPercent", &AIUsageWindow::UsedPercent},
        Field{"remainingAmountUSD", &AIUsageWindow::RemainingAmountUsd},
        Field{"windowMinutes", &AIUsageWindow::WindowMinutes},
        Field{"resetsAt", &AIUsageWindow::ResetsAt},
    };
};

/// Tokens and estimated cost of the local agents.
struct AITokenCostSummary {
    std::optional<int> TodayTokens;
    std::optional<int> Last30DaysTokens;
    std::optional<double> TodayCostUsd;
    std::optional<double> Last30DaysCostUsd;

    bool operator==(const AITokenCostSummary& other) const;

    static constexpr auto Fields = std::tuple{
        Field{"todayTokens", &AITokenCostSummary::TodayTokens},
        Field{"last30DaysTokens", &AITokenCostSummary::Last30DaysTokens},
        Field{"todayCostUSD", &AITokenCostSummary::TodayCostUsd},
        Field{"last30DaysCostUSD", &AITokenCostSummary::Last30DaysCostUsd},
    };
};

/// Everything known about one provider.
struct AIProviderStatus {
    AIProvider Provider = AIProvider::Codex;
    bool Detected = false;
    std::optional<QString> Source;
    std::vector<AIUsageWindow> Windows;
    AIAgentActivity Activity = AIAgentActivity::Unknown;
    std::optional<AITokenCostSummary> TokenCost;
    std::optional<QString> Error;
    std::optional<Instant> UpdatedAt;
    std::optional<Instant> LastUsedAt;
    std::optional<Instant> RetryAt;
    std::optional<AIRetryReason> RetryReason;

    AIProviderStatus() = default;
    explicit AIProviderStatus(AIProvider provider) : Provider(provider) {}

    const AIUsageWindow* PrimaryWindow() const { return Windows.empty() ? nullptr : &Windows.front(); }
    AIProviderStatus WithLastUsed(std::optional<Instant> at) const;
    bool SameAs(const AIProviderStatus& other) const;

    static constexpr auto Fields = std::tuple{
        Field{"provider", &AIProviderStatus::Provider},
        Field{"detected", &AIProviderStatus::Detected},
        Field{"source", &AIProviderStatus::Source},
        Field{"windows", &AIProviderStatus::Windows},
        Field{"activity", &AIProviderStatus::Activity},
        Field{"tokenCost", &AIProviderStatus::TokenCost},
        Field{"error", &AIProviderStatus::Error},
        Field{"updatedAt", &AIProviderStatus::UpdatedAt},
        Field{"lastUsedAt", &AIProviderStatus::LastUsedAt},
        Field{"retryAt", &AIProviderStatus::RetryAt},
        Field{"retryReason", &AIProviderStatus::RetryReason},
    };
};

/// The cache file's text: a compact JSON array of statuses.
namespace AIUsageCache {

QByteArray Write(const std::vector<AIProviderStatus>& statuses);
/// Throws JsonError for text that is not such a list, or one with an unknown name in it.
std::vector<AIProviderStatus> Read(QByteArrayView text);

} // namespace AIUsageCache

/// The widget's settings, under "aiUsageWidgetSettings".
struct AIUsageWidgetSettings {
    static inline const QString Key = QStringLiteral("aiUsageWidgetSettings");

    GridSize Size{{6}, {3}};
    bool ShowRing = true;
    bool ShowLogo = true;
    bool ShowDetailLine = true;
    std::optional<AIProvider> PinnedProvider;
    AIUsageLimitWindow LimitWindow = AIUsageLimitWindow::Shortest;
    AIUsageClickAction ClickAction = AIUsageClickAction::Details;
    std::vector<AIProvider> HiddenProviders;

    bool IsHidden(AIProvider provider) const;
    AIUsageWidgetSettings WithHidden(AIProvider provider, bool hidden) const;

    /// The window the widget shows of one provider's list, or nothing.
    static const AIUsageWindow* Pick(AIUsageLimitWindow limitWindow, const std::vector<AIUsageWindow>& windows);

    struct Shown {
        AIProviderStatus Status;
        AIUsageWindow Window;
    };
    std::optional<Shown> ShownLimit(const std::vector<AIProviderStatus>& statuses) const;

    static constexpr auto Fields = std::tuple{
        Field{"size", &AIUsageWidgetSettings::Size},
        Field{"showRing", &AIUsageWidgetSettings::ShowRing},
        Field{"showLogo", &AIUsageWidgetSettings::ShowLogo},
        Field{"showDetailLine", &AIUsageWidgetSettings::ShowDetailLine},
        Field{"pinnedProvider", &AIUsageWidgetSettings::PinnedProvider},
        Field{"limitWindow", &AIUsageWidgetSettings::LimitWindow},
        Field{"clickAction", &AIUsageWidgetSettings::ClickAction},
        Field{"hiddenProviders", &AIUsageWidgetSettings::HiddenProviders},
    };
};

/// The ordering and labels every view of the meters uses.
namespace AIUsagePresentation {

/// The later of the two; `b` on a tie.
std::optional<Instant> LatestDate(std::optional<Instant> a, std::optional<Instant> b);
std::vector<AIProviderStatus> OrderedByLastUsed(const std::vector<AIProviderStatus>& statuses);
/// What every view lists: the detected statuses, most recently used first.
std::vector<AIProviderStatus> VisibleProviderStatuses(const std::vector<AIProviderStatus>& statuses);
std::optional<AIUsageWidgetSettings::Shown>
MostRecentlyUsedLimit(const std::vector<AIProviderStatus>& statuses);
QString ResetLabel(Instant resetsAt, Instant now, const std::function<QString(Instant)>& format);

} // namespace AIUsagePresentation

namespace AIUsageLayout {

/// The height of the details panel for these statuses.
double PopoverHeight(const std::vector<AIProviderStatus>& statuses);

} // namespace AIUsageLayout

/// The English texts of the meters' own code, shown through the catalogue once the service has set it up. The
/// catalogue key is "AIUsage:" followed by the English text.
namespace AIUsageText {

void SetResolver(std::function<QString(const QString&)> resolver);
QString Get(const QString& english);

template <class... Arguments>
QString Format(const QString& english, const Arguments&... arguments)
{
    return VorleQuib::Format(Get(english), arguments...);
}

} // namespace AIUsageText

} // namespace VorleQuib
