#pragma once

#include "VorleQuib.Core/Basics/Time.h"
#include "VorleQuib.Core/Json/Json.h"

#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>

void PrintTo(const QString& text, std::ostream* out);
void PrintTo(const QByteArray& bytes, std::ostream* out);
std::ostream& operator<<(std::ostream& out, const QString& text);

namespace VorleQuib {

void PrintTo(const Json& json, std::ostream* out);

/// Turns the event loop until `condition` holds; false when that takes longer than any sane machine would need.
[[nodiscard]] bool WaitUntil(const std::function<bool()>& condition, Seconds patience = 20s);

/// Delivers everything that is queued, and what that queues in turn.
void RunPendingEvents();

/// This test program is a Windows build running under Wine.
bool RunsUnderWine();

/// Whether the Linux process `pid` has ended: it is gone, or it is a zombie. A process whose parent ended first
/// is collected by the machine's first process, which may take its time.
bool ProcessEnded(const QString& pid);

/// One of the programs of the runnable tree, by its path there without ".exe": "Calvetra/Calvetra".
QString ShippedProgram(const QString& relativePath);

/// What a program printed and how it ended.
struct ProgramExit {
    QByteArray Output;
    QByteArray Errors;
    int ExitCode = -1;
};

/// Runs a program with `input` as its whole standard input, and waits for its end.
ProgramExit RunToEnd(const QString& program, const QStringList& arguments, const QByteArray& input = {});

/// Writes the whole file, making its folders, and returns its path; an executable one may be run by its owner.
QString WriteFile(const QString& path, const QByteArray& bytes, bool executable = false);

/// A folder that is removed with its content at the end of the test.
class TempFolder {
public:
    QString Path(const QString& name = {}) const;
    /// Creates the file and its folders, and returns its path.
    QString Write(const QString& name, const QByteArray& bytes) const;
    /// Empty when the file does not exist.
    QByteArray Read(const QString& name) const;

private:
    QTemporaryDir folder_;
};

/// Collects what is logged while it lives. One at a time.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();

    QStringList Lines() const;
    /// How many lines contain `text`.
    int Count(const QString& text) const { return int(Lines().filter(text).size()); }
    bool Contains(const QString& text) const { return Count(text) > 0; }

private:
    mutable std::mutex lock_;
    QStringList lines_;
};

/// A signal that one thread gives once and other threads wait for. The Windows build's standard library loses
/// the wake-up of a `std::latch` whose waiter went to sleep before the count reached zero (seen under Wine: the
/// waiter never returned), so tests hand signals between threads with this.
class ThreadSignal {
public:
    void Give()
    {
        const std::scoped_lock lock(lock_);
        given_ = true;
        changed_.notify_all();
    }
    void Wait()
    {
        std::unique_lock lock(lock_);
        changed_.wait(lock, [this] { return given_; });
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    bool given_ = false;
};

/// A clock that moves only when the test moves it.
struct ManualClock {
    Instant Time = std::chrono::sys_days(std::chrono::year(2026) / 3 / 2) + 12h;

    void Advance(Seconds duration) { Time += ToTicks(duration); }
    Clock Source() const
    {
        return [this] { return Time; };
    }
};

} // namespace VorleQuib
