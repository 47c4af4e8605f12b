#include "VorleQuib.Core/AIUsage/AIUsageStore.h"

#include "VorleQuib.Core/AIUsage/AIJson.h"
#include "VorleQuib.Core/Basics/Log.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace VorleQuib {

Seconds AIUsageBackoff::MinimumInterval(AIProvider provider)
{
    return provider == AIProvider::Claude ? 180s : 0s;
}

std::optional<double> AIUsageBackoff::Seconds(const QString& text, Instant now)
{
    const QString trimmed = text.trimmed();
    if (const auto number = AIJson::ParseDouble(trimmed); number && std::isfinite(*number))
        return number;
    QDateTime date = QLocale::c().toDateTime(trimmed, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"));
    if (!date.isValid())
        return std::nullopt;
    date.setTimeZone(QTimeZone::utc());
    return std::chrono::duration<double>(ToInstant(date) - now).count();
}

std::optional<Instant> AIUsageBackoff::RetryAt(int statusCode, const std::optional<QString>& retryAfter,
                                               Instant now)
{
    if (statusCode == 401 || statusCode == 403)
        return now + std::chrono::duration_cast<Ticks>(5min);
    if (statusCode != 429)
        return std::nullopt;
    double seconds = 900;
    if (retryAfter) {
        if (const auto read = AIUsageBackoff::Seconds(*retryAfter, now))
            seconds = *read;
    }
    seconds = std::clamp(seconds, 60.0, 7200.0);
    return now + std::chrono::duration_cast<Ticks>(std::chrono::duration<double>(seconds));
}

AIUsageStore::AIUsageStore(std::vector<std::unique_ptr<IAIUsageAdapter>> adapters, Clock now,
                           std::vector<AIProviderStatus> initial, SaveCallback save)
    : adapters_(std::move(adapters)), now_(now ? std::move(now) : Clock(&VorleQuib::Now)),
      save_(std::move(save)), statuses_(Sorted(std::move(initial)))
{
    for (const AIProviderStatus& status : statuses_)
        lastFetchedAt_ = AIUsagePresentation::LatestDate(status.UpdatedAt, lastFetchedAt_);
}

AIUsageStore::~AIUsageStore()
{
    stop_.request_stop();
}

std::vector<AIProviderStatus> AIUsageStore::DetectedStatuses() const
{
    std::vector<AIProviderStatus> detected;
    std::ranges::copy_if(statuses_, std::back_inserter(detected), &AIProviderStatus::Detected);
    return detected;
}

bool AIUsageStore::Activate()
{
    return viewers_++ == 0;
}

bool AIUsageStore::Deactivate()
{
    if (viewers_ <= 1) {
        viewers_ = 0;
        return true;
    }
    --viewers_;
    return false;
}

void AIUsageStore::RefreshAsync(bool force)
{
    if (force)
        forcePending_ = true;
    if (refreshing_) {
        pending_ = true;
        return;
    }
    refreshing_ = true;
    pending_ = false;
    emit Changed();
    RunPass();
}

bool AIUsageStore::ShouldWait(const AIProviderStatus& status, Instant at, bool forced)
{
    if (status.RetryAt && *status.RetryAt > at &&
        *status.RetryAt <= at + std::chrono::duration_cast<Ticks>(2h) &&
        (!forced || status.RetryReason == AIRetryReason::RateLimited))
        return true;
    return !forced && !status.Error && status.UpdatedAt && *status.UpdatedAt <= at &&
           std::chrono::duration<double>(at - *status.UpdatedAt) <
               AIUsageBackoff::MinimumInterval(status.Provider);
}

void AIUsageStore::RunPass()
{
    pending_ = false;
    const Instant at = now_();
    const bool forced = std::exchange(forcePending_, false);
    const std::uint64_t pass = ++pass_;

    struct Gathering {
        std::vector<std::optional<AIProviderStatus>> Results;
        std::size_t Remaining = 0;
    };
    auto gathering = std::make_shared<Gathering>();
    gathering->Results.resize(adapters_.size());
    gathering->Remaining = adapters_.size();

    const auto arrived = [this, gathering, pass](std::size_t index, AIProviderStatus status) {
        if (pass != pass_ || gathering->Results[index])
            return;
        gathering->Results[index] = std::move(status);
        if (--gathering->Remaining != 0)
            return;
        std::vector<AIProviderStatus> results;
        for (auto& result : gathering->Results)
            results.push_back(std::move(*result));
        ApplyPass(std::move(results));
    };

    std::vector<std::size_t> fetched;
    for (std::size_t index = 0; index < adapters_.size(); ++index) {
        const AIProvider provider = adapters_[index]->Provider();
        const auto known = std::ranges::find(statuses_, provider, &AIProviderStatus::Provider);
        if (known != statuses_.end() && ShouldWait(*known, at, forced))
            gathering->Results[index] = *known, --gathering->Remaining;
        else
            fetched.push_back(index);
    }
    if (gathering->Remaining == 0) {
        std::vector<AIProviderStatus> results;
        for (auto& result : gathering->Results)
            results.push_back(std::move(*result));
        // Nothing to wait for, but the pass still ends on a later turn, as every pass does.
        QMetaObject::invokeMethod(
            this,
            [this, results = std::move(results), pass]() mutable {
                if (pass == pass_)
                    ApplyPass(std::move(results));
            },
            Qt::QueuedConnection);
        return;
    }
    for (const std::size_t index : fetched) {
        try {
            adapters_[index]->FetchAsync(*this, stop_.get_token(), [arrived, index](AIProviderStatus status) {
                arrived(index, std::move(status));
            });
        } catch (const std::exception& error) {
            // An adapter never throws; should one do so, its provider keeps what it had and the pass goes on.
            Log::Info("ai usage: {0} fetch failed: {1}",
                      AIProviderExtensions::Name(adapters_[index]->Provider()),
                      QString::fromUtf8(error.what()));
            AIProviderStatus failed(adapters_[index]->Provider());
            failed.Error = AIUsageText::Get(QStringLiteral("Could not reach the provider."));
            arrived(index, std::move(failed));
        }
    }
}

void AIUsageStore::ApplyPass(std::vector<AIProviderStatus> results)
{
    try {
        std::vector<AIProviderStatus> merged;
        for (const AIProviderStatus& result : results) {
            const auto previous = std::ranges::find(statuses_, result.Provider, &AIProviderStatus::Provider);
            if (previous != statuses_.end()) {
                merged.push_back(Merging(result, &*previous));
                continue;
            }
            // A provider seen for the first time takes the activity and history measured before it arrived,
            // which would otherwise wait for the next scan, minutes later.
            AIProviderStatus fresh = Merging(result, nullptr);
            if (const auto cost = history_.TokenCosts.find(fresh.Provider); cost != history_.TokenCosts.end())
                fresh.TokenCost = cost->second;
            if (const auto used = history_.LastUsedAt.find(fresh.Provider); used != history_.LastUsedAt.end())
                fresh = fresh.WithLastUsed(used->second);
            if (activity_) {
                const auto found = activity_->find(fresh.Provider);
                fresh.Activity = found != activity_->end() ? found->second
                                 : fresh.Detected          ? AIAgentActivity::Idle
                                                           : AIAgentActivity::Unknown;
            }
            merged.push_back(std::move(fresh));
        }
        statuses_ = Sorted(std::move(merged));
        lastFetchedAt_ = now_();
        Save();
        emit Changed();
    } catch (const std::exception& error) {
        Log::Info("ai usage: refresh failed: {0}", QString::fromUtf8(error.what()));
    }
    if (pending_ && viewers_ >= 1) {
        RunPass();
        return;
    }
    EndPass();
}

void AIUsageStore::EndPass()
{
    refreshing_ = false;
    pending_ = false;
    emit Changed();
    emit PassEnded();
}

AIProviderStatus AIUsageStore::Merging(const AIProviderStatus& fresh, const AIProviderStatus* previous)
{
    const auto lastUsed =
        AIUsagePresentation::LatestDate(fresh.LastUsedAt, previous ? previous->LastUsedAt : std::nullopt);
    if (fresh.Error && fresh.Windows.empty() && previous && !previous->Windows.empty()) {
        AIProviderStatus kept(fresh.Provider);
        kept.Detected = fresh.Detected || previous->Detected;
        kept.Source = fresh.Source ? fresh.Source : previous->Source;
        kept.Windows = previous->Windows;
        kept.Activity = previous->Activity;
        kept.TokenCost = previous->TokenCost;
        kept.UpdatedAt = previous->UpdatedAt;
        kept.Error = fresh.Error;
        kept.LastUsedAt = lastUsed;
        kept.RetryAt = fresh.RetryAt;
        kept.RetryReason = fresh.RetryReason;
        return kept;
    }
    AIProviderStatus result = fresh;
    result.LastUsedAt = lastUsed;
    if (previous) {
        result.Activity = previous->Activity;
        result.TokenCost = previous->TokenCost;
    }
    return result;
}

std::vector<AIProviderStatus> AIUsageStore::Sorted(std::vector<AIProviderStatus> statuses)
{
    std::ranges::stable_sort(statuses, [](const AIProviderStatus& a, const AIProviderStatus& b) {
        return AIProviderExtensions::Name(a.Provider) < AIProviderExtensions::Name(b.Provider);
    });
    return statuses;
}

void AIUsageStore::ApplyActivity(const std::map<AIProvider, AIAgentActivity>& activity)
{
    activity_ = activity;
    const Instant at = now_();
    std::vector<AIProviderStatus> next;
    for (const AIProviderStatus& status : statuses_) {
        AIProviderStatus changed = status;
        const auto found = activity.find(status.Provider);
        changed.Activity = found != activity.end() ? found->second
                           : status.Detected       ? AIAgentActivity::Idle
                                                   : AIAgentActivity::Unknown;
        if (found == activity.end() && !status.Detected)
            changed.Activity = AIAgentActivity::Unknown;
        if (changed.Activity == AIAgentActivity::Working)
            changed = changed.WithLastUsed(at);
        next.push_back(std::move(changed));
    }
    Update(std::move(next));
}

void AIUsageStore::ApplyHistory(const AIUsageHistorySnapshot& snapshot)
{
    history_ = snapshot;
    std::vector<AIProviderStatus> next;
    for (const AIProviderStatus& status : statuses_) {
        AIProviderStatus changed = status;
        if (const auto cost = snapshot.TokenCosts.find(status.Provider); cost != snapshot.TokenCosts.end())
            changed.TokenCost = cost->second;
        if (const auto used = snapshot.LastUsedAt.find(status.Provider); used != snapshot.LastUsedAt.end())
            changed = changed.WithLastUsed(used->second);
        next.push_back(std::move(changed));
    }
    Update(std::move(next));
}

void AIUsageStore::Update(std::vector<AIProviderStatus> next)
{
    if (next.size() == statuses_.size() &&
        std::ranges::equal(next, statuses_, [](const auto& a, const auto& b) { return a.SameAs(b); }))
        return;
    statuses_ = std::move(next);
    Save();
    emit Changed();
}

void AIUsageStore::Save()
{
    if (!save_)
        return;
    try {
        save_(statuses_);
    } catch (const std::exception& error) {
        Log::Info("ai usage: cache not saved: {0}", QString::fromUtf8(error.what()));
    }
}

} // namespace VorleQuib
