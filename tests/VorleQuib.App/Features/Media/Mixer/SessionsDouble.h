/*
 * Keeps sound sessions in memory in place of the system's. Volume writes change the same state
 * that a read copies out, so a later read sees what was written, and counters and logs record the
 * calls for the test. The mutex is let go in only two places, during the delay of a slow write and
 * around the caller's matching function.
 */
#pragma once

#include "VorleQuib.Platform/Audio/Audio.h"
#include "VorleQuib.Platform/Audio/AudioSessions.h"

#include <QHash>

#include <mutex>
#include <thread>

namespace VorleQuib::Testing {

/// Sound sessions that a test sets up, over processes that it names. Called from the pool, so all of it is
/// under one lock.
class SessionsDouble final : public AudioSessions {
public:
    struct Process {
        QString Name;
        QString Description;
        // Tells programs apart that get the same id one after the other: a test that reuses an id
        // gives the new program another value, such as 2.
        std::int64_t Started = 1;
    };
    AudioSessionsReading Read() override
    {
        const std::scoped_lock lock(mutex_);
        // Counted before a failure is thrown, so failing reads count too.
        ++reads_;
        if (!failure_.isEmpty())
            throw AudioError(failure_);
        return reading_;
    }

    // Sets each session whose process matches and returns how many there were. A volume above 0
    // also unmutes, while 0 leaves the mute flag alone.
    int SetSessionVolumes(const std::function<bool(std::int32_t)>& matches, double volume) override
    {
        std::unique_lock lock(mutex_);
        // Copied under the lock so that the sleep can run without it; reads are not held up by a
        // slow write.
        const auto delay = writeDelay_;
        lock.unlock();
        // Slow writes let newer values pile up behind the one under way.
        std::this_thread::sleep_for(delay);
        lock.lock();
        int set = 0;
        for (AudioSessionEntry& session : reading_.Sessions) {
            // The matching function is the caller's and could call back into this object, for
            // example for a start time. The mutex is not recursive, so holding it here could
            // deadlock.
            lock.unlock();
            const bool match = matches(session.ProcessId);
            lock.lock();
            if (!match)
                continue;
            session.Volume = volume;
            if (volume > 0)
                session.Muted = false;
            ++set;
        }
        // One entry per call, however many sessions matched, in the order in which the writes
        // finish.
        written_.push_back(volume);
        return set;
    }

    void SetOutputVolume(double volume) override
    {
        const std::scoped_lock lock(mutex_);
        reading_.OutputVolume = volume;
        // Unlike a session, the output is muted by a volume of 0 and unmuted by one above it.
        reading_.OutputMuted = volume <= 0;
        outputWrites_.push_back(volume);
    }

    std::optional<std::int64_t> ProcessStartTime(std::int32_t processId) override
    {
        const std::scoped_lock lock(mutex_);
        // Asked first because the subscript of a non-const QHash would insert an entry for an
        // unknown id.
        if (!processes_.contains(processId))
            return std::nullopt;
        return processes_[processId].Started;
    }

    std::optional<ProcessDescription> DescribeProcess(std::int32_t processId) override
    {
        const std::scoped_lock lock(mutex_);
        // Counts requests for unknown processes as well.
        ++descriptions_;
        if (!processes_.contains(processId))
            return std::nullopt;
        const Process& process = processes_[processId];
        return ProcessDescription{process.Name, process.Description};
    }

    // --- What the test sets and reads, from the UI thread.

    void SetProcess(std::int32_t processId, Process process)
    {
        const std::scoped_lock lock(mutex_);
        processes_[processId] = std::move(process);
    }
    void SetSessions(std::vector<AudioSessionEntry> sessions)
    {
        const std::scoped_lock lock(mutex_);
        reading_.Sessions = std::move(sessions);
    }
    void SetOutput(double volume, bool muted, const QString& name)
    {
        const std::scoped_lock lock(mutex_);
        reading_.OutputVolume = volume;
        reading_.OutputMuted = muted;
        reading_.OutputName = name;
    }
    void Fail(const QString& message)
    {
        const std::scoped_lock lock(mutex_);
        failure_ = message;
    }
    void SlowWrites(std::chrono::milliseconds delay)
    {
        const std::scoped_lock lock(mutex_);
        writeDelay_ = delay;
    }
    AudioSessionsReading Current()
    {
        const std::scoped_lock lock(mutex_);
        return reading_;
    }
    std::vector<double> Written()
    {
        const std::scoped_lock lock(mutex_);
        return written_;
    }
    std::vector<double> OutputWrites()
    {
        const std::scoped_lock lock(mutex_);
        return outputWrites_;
    }
    int Reads()
    {
        const std::scoped_lock lock(mutex_);
        return reads_;
    }
    int Descriptions()
    {
        const std::scoped_lock lock(mutex_);
        return descriptions_;
    }

private:
    std::mutex mutex_;
    AudioSessionsReading reading_;
    QHash<std::int32_t, Process> processes_;
    QString failure_;
    std::chrono::milliseconds writeDelay_{0};
    std::vector<double> written_;
    std::vector<double> outputWrites_;
    int reads_ = 0;
    int descriptions_ = 0;
};

} // namespace VorleQuib::Testing
