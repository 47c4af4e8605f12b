#pragma once

#include <QString>

#include <memory>

namespace VorleQuib {

/// Whether the system starts the program when the user logs in: on Windows the per-user Run key's value
/// "VorleQuib", on Linux the user's autostart entry "VorleQuib.desktop". Failures of the system are logged and
/// never thrown; every answer is read back from the system, so that what is shown is the real state. UI thread.
class StartupRegistration {
public:
    /// `executable`: the program that the system is to start.
    static std::unique_ptr<StartupRegistration> Create(const QString& executable);
    virtual ~StartupRegistration() = default;

    /// The full path of the program, in double quotes, without arguments.
    static QString Command(const QString& executable);

    /// What the system holds, or why it could not be read.
    struct Reading {
        bool Enabled = false;
        /// Empty when the setting was read; otherwise the failure, and Enabled is false.
        QString Error;
    };
    virtual Reading Read() const = 0;
    /// False also when the setting cannot be read.
    bool IsEnabled() const { return Read().Enabled; }
    /// False when the system refused; launch at login then stays as it was, and LastError says why.
    virtual bool SetEnabled(bool enabled) = 0;
    /// What the last refused SetEnabled was told by the system; empty before any refusal.
    virtual QString LastError() const = 0;
    /// Follows a moved program: an entry that starts another path is pointed at this one. It never switches
    /// launch at login on, and it writes nothing while the entry is right.
    virtual void Refresh() = 0;
};

} // namespace VorleQuib
