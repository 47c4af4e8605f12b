#pragma once

#include "VorleQuib.Core/AIUsage/AIUsageHistoryScanner.h"
#include "VorleQuib.Core/AIUsage/AIUsageModel.h"

#include <QObject>

#include <functional>
#include <map>
#include <memory>
#include <stop_token>
#include <vector>

namespace VorleQuib {

/// One provider's fetcher as the store sees it.
class IAIUsageAdapter {
public:
    virtual ~IAIUsageAdapter() = default;

    virtual AIProvider Provider() const = 0;

    /// Hands `done` a fresh status on the UI thread, later, once: a failure is a status with its error. Nothing
    /// comes once a stop was requested or `owner` is gone.
    virtual void FetchAsync(QObject& owner, std::stop_token stop,
                            std::function<void(AIProviderStatus)> done) = 0;
};

/// When a provider may be asked again.
namespace AIUsageBackoff {

Seconds MinimumInterval(AIProvider provider);
/// After 401 and 403 five minutes; after 429 what "Retry-After" says, within a minute and two hours (a quarter
/// of an hour when it says nothing readable); nothing for other answers.
std::optional<Instant> RetryAt(int statusCode, const std::optional<QString>& retryAfter, Instant now);
/// Seconds, or an HTTP date, as a number of seconds from now.
std::optional<double> Seconds(const QString& text, Instant now);

} // namespace AIUsageBackoff

/// The one list of provider statuses, and the only writer of it: fetch passes with back-off, merged with what
/// was known, with agent activity and local history laid over. UI thread only.
class AIUsageStore : public QObject {
    Q_OBJECT
public:
    using SaveCallback = std::function<void(const std::vector<AIProviderStatus>&)>;

    AIUsageStore(std::vector<std::unique_ptr<IAIUsageAdapter>> adapters, Clock now = {},
                 std::vector<AIProviderStatus> initial = {}, SaveCallback save = {});
    ~AIUsageStore() override;

    const std::vector<AIProviderStatus>& Statuses() const { return statuses_; }
    bool IsRefreshing() const { return refreshing_; }
    std::optional<Instant> LastFetchedAt() const { return lastFetchedAt_; }
    int ViewerCount() const { return viewers_; }
    std::vector<AIProviderStatus> DetectedStatuses() const;

    /// True for the first viewer.
    bool Activate();
    /// True when no viewer is left.
    bool Deactivate();

    /// Starts a fetch pass, or asks the running one for another round. `force` passes over the minimum interval
    /// and every back-off but a rate limit.
    void RefreshAsync(bool force);

    void ApplyActivity(const std::map<AIProvider, AIAgentActivity>& activity);
    void ApplyHistory(const AIUsageHistorySnapshot& snapshot);

    static bool ShouldWait(const AIProviderStatus& status, Instant at, bool forced);
    static AIProviderStatus Merging(const AIProviderStatus& fresh, const AIProviderStatus* previous);
    static std::vector<AIProviderStatus> Sorted(std::vector<AIProviderStatus> statuses);

signals:
    /// After every change of the statuses or of IsRefreshing.
    void Changed();
    /// A pass has ended, applied or not.
    void PassEnded();

private:
    void RunPass();
    void ApplyPass(std::vector<AIProviderStatus> results);
    void EndPass();
    void Update(std::vector<AIProviderStatus> next);
    void Save();

    std::vector<std::unique_ptr<IAIUsageAdapter>> adapters_;
    Clock now_;
    SaveCallback save_;
    std::vector<AIProviderStatus> statuses_;
    std::optional<Instant> lastFetchedAt_;
    bool refreshing_ = false;
    bool pending_ = false;
    bool forcePending_ = false;
    int viewers_ = 0;
    /// The last measurements, for providers that a later pass brings in.
    AIUsageHistorySnapshot history_;
    std::optional<std::map<AIProvider, AIAgentActivity>> activity_;
    std::stop_source stop_;
    std::uint64_t pass_ = 0;
};

} // namespace VorleQuib
