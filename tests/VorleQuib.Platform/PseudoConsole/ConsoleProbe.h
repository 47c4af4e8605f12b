#pragma once

#include "VorleQuib.Platform/PseudoConsole/PseudoConsole.h"
#include "support/Support.h"

#include <atomic>
#include <mutex>

namespace VorleQuib {

/// A program in a pseudo console with what it printed and how it ended, collected from the threads.
class ConsoleProbe {
public:
    explicit ConsoleProbe(const PseudoConsoleStart& start) : console_(PseudoConsole::Start(start, 80, 24))
    {
        console_->Run({.Output =
                           [this](QByteArray bytes) {
                               const std::lock_guard lock(mutex_);
                               output_ += bytes;
                           },
                       .Exited =
                           [this](int code) {
                               const std::lock_guard lock(mutex_);
                               code_ = code;
                               ++exits_;
                           }});
    }

    /// The system's shell, interactive.
    static PseudoConsoleStart Shell();
    /// Prints the text and exits with the code.
    static PseudoConsoleStart EchoAndExit(const QString& text, int code);
    /// Reads nothing for half a minute.
    static PseudoConsoleStart Idle();
    static QString Missing();
    static bool IsAlive(qint64 id);
    /// Wine 8 attaches the child to the pseudo console but leaves it the parent's standard handles, so only
    /// the console's own output (its title and first clearing) reaches the pipe.
    static bool ChildWritesReachTheConsole() { return !qEnvironmentVariableIsSet("WINEPREFIX"); }

    PseudoConsole& Console() { return *console_; }
    void Release() { console_.reset(); }

    QByteArray Output() const
    {
        const std::lock_guard lock(mutex_);
        return output_;
    }
    std::optional<int> ExitCode() const
    {
        const std::lock_guard lock(mutex_);
        return code_;
    }
    int Exits() const
    {
        const std::lock_guard lock(mutex_);
        return exits_;
    }

private:
    mutable std::mutex mutex_;
    QByteArray output_;
    std::optional<int> code_;
    int exits_ = 0;
    std::unique_ptr<PseudoConsole> console_;
};

} // namespace VorleQuib
