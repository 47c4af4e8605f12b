// The desktop's counterparts: the power-profile daemon's "power-saver" is the energy saver, every rfkill switch
// blocked is airplane mode, and the live-captions program is the desktop's own, when installed.

#include "VorleQuib.Platform/QuickSettings/SystemSwitches.h"

#include "VorleQuib.Platform/PowerMode/Linux/PowerProfiles.h"

#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <csignal>
#include <sys/types.h>

namespace VorleQuib {
namespace {

// Serves both as the executable to look up and as the name compared with a process's comm entry.
// The kernel cuts that entry to 15 characters, so these 12 fit whole.
const QString LiveCaptionsProgram = QStringLiteral("livecaptions");

// Answers IsOn from the last profile received, without asking the bus again. Profiles come from
// the first asynchronous reads and from change signals, and both go through Take.
class PowerProfileEnergySaver final : public EnergySaverMonitor {
    Q_OBJECT
public:
    PowerProfileEnergySaver() : bus_(QDBusConnection::systemBus())
    {
        // Subscribed before the first read, so that a change made while the read is under way is
        // still heard.
        eventsFailure_ = PowerProfiles::WatchProperties(
            bus_, this, SLOT(OnPropertiesChanged(QString, QVariantMap, QStringList)));
        Ask();
    }

    bool IsOn() const override
    {
        // Until a first profile arrives there is no state to report, so this throws, with the
        // bus's own message once the reads have failed.
        if (!profile_)
            throw SystemSwitchError(failure_.isEmpty() ? QStringLiteral("no power profile yet") : failure_);
        return *profile_ == PowerProfiles::PowerSaver;
    }

    QString EventsFailure() const override { return eventsFailure_; }

private slots:
    void OnPropertiesChanged(const QString&, const QVariantMap& changed, const QStringList&)
    {
        // The signal lists the properties that changed; without this one the stored profile stays
        // as it is.
        const auto found = changed.find(PowerProfiles::ActiveProfile.toString());
        if (found == changed.end())
            return;
        Take(found->toString());
    }

private:
    // Sends the read to all services at once and counts the replies down. An error is kept only if
    // it is the last reply and no profile is known: with two services, an error followed by a
    // profile leaves failure_ empty.
    void Ask()
    {
        auto remaining = std::make_shared<int>(int(PowerProfiles::Services().size()));
        for (const PowerProfiles::Service& service : PowerProfiles::Services()) {
            auto* watcher =
                new QDBusPendingCallWatcher(bus_.asyncCall(PowerProfiles::ReadActiveProfile(service)), this);
            connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, remaining] {
                watcher->deleteLater();
                --*remaining;
                const QDBusPendingReply<QDBusVariant> reply = *watcher;
                if (!reply.isError())
                    Take(reply.value().variant().toString());
                else if (*remaining == 0 && !profile_)
                    failure_ = reply.error().message();
            });
        }
    }

    // Raises Changed for the first profile, whatever it is, and afterwards only when the saver
    // goes on or off. From nothing to "balanced" raises it, "balanced" to "performance" does not,
    // and "performance" to "power-saver" does. The profile is stored first, so a handler that
    // calls IsOn sees the new state.
    void Take(const QString& profile)
    {
        const bool before = profile_ && *profile_ == PowerProfiles::PowerSaver;
        const bool known = profile_.has_value();
        profile_ = profile;
        if (!known || before != (profile == PowerProfiles::PowerSaver))
            emit Changed();
    }

    QDBusConnection bus_;
    std::optional<QString> profile_;
    QString failure_, eventsFailure_;
};

// Finds the processes by the numeric folder names in /proc. One that ends between the listing and
// the read fails to open and is passed over.
QList<qint64> LiveCaptionsIds()
{
    QList<qint64> ids;
    const QDir proc(QStringLiteral("/proc"));
    if (!proc.exists())
        throw SystemSwitchError(QStringLiteral("/proc is not mounted"));
    for (const QString& entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 id = entry.toLongLong(&number);
        if (!number)
            continue;
        QFile comm(proc.filePath(entry + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == LiveCaptionsProgram.toUtf8())
            ids.push_back(id);
    }
    return ids;
}

} // namespace

std::unique_ptr<EnergySaverMonitor> EnergySaverMonitor::Create()
{
    return std::make_unique<PowerProfileEnergySaver>();
}

namespace SystemSwitches {

bool AirplaneModeOn()
{
    const QDir rfkill(QStringLiteral("/sys/class/rfkill"));
    const QStringList switches = rfkill.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System);
    // Without this test a computer with no switches would pass the loop and count as being in
    // airplane mode.
    if (switches.isEmpty())
        return false;
    for (const QString& name : switches) {
        QFile soft(rfkill.filePath(name + QStringLiteral("/soft")));
        if (!soft.open(QIODevice::ReadOnly))
            throw SystemSwitchError(QStringLiteral("%1: %2").arg(soft.fileName(), soft.errorString()));
        // The file holds a software block as "1" with a line break, hence the trim. A single
        // switch with another value settles the answer.
        if (soft.readAll().trimmed() != "1")
            return false;
    }
    return true;
}

int LiveCaptionsProcesses()
{
    return int(LiveCaptionsIds().size());
}

void ToggleLiveCaptions()
{
    const QList<qint64> running = LiveCaptionsIds();
    if (running.isEmpty()) {
        const QString program = QStandardPaths::findExecutable(LiveCaptionsProgram);
        if (program.isEmpty())
            throw SystemSwitchError(QStringLiteral("the live captions program is not installed"));
        if (!QProcess::startDetached(program, {}))
            throw SystemSwitchError(QStringLiteral("%1 could not be started").arg(program));
        return;
    }
    // The desktop's polite request to close a program's window.
    for (const qint64 id : running) {
        // ESRCH means that the process ended after it was listed, which is the wanted result and
        // no failure.
        if (::kill(pid_t(id), SIGTERM) != 0 && errno != ESRCH)
            throw SystemSwitchError(QStringLiteral("live captions %1: %2").arg(id).arg(qt_error_string(errno)));
    }
}

} // namespace SystemSwitches
} // namespace VorleQuib

#include "SystemSwitchesLinux.moc"
