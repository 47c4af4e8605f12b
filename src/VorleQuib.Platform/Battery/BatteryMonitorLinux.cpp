// UPower on the system bus: the display device sums up the computer's batteries, and the daemon's OnBattery
// tells whether a power supply is connected. Every change of either raises Changed.

#include "VorleQuib.Platform/Battery/BatteryMonitor.h"

#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include <memory>
#include <optional>

#include <cmath>

namespace VorleQuib {
namespace {

const QString Service = QStringLiteral("org.freedesktop.UPower");
const QString DaemonPath = QStringLiteral("/org/freedesktop/UPower");
const QString DisplayDevicePath = QStringLiteral("/org/freedesktop/UPower/devices/DisplayDevice");
const QString Properties = QStringLiteral("org.freedesktop.DBus.Properties");

constexpr std::uint32_t BatteryType = 2;

// Values 3 and 6 count as discharging like 2, and 5 as idle like 4. For other values, 0 included,
// the daemon's OnBattery decides: a state of 0 with no supply connected gives Discharging.
BatteryState StateOf(std::uint32_t state, bool onBattery)
{
    switch (state) {
    case 1: return BatteryState::Charging;
    case 2:
    case 3:
    case 6: return BatteryState::Discharging;
    case 4:
    case 5: return BatteryState::Idle;
    default: return onBattery ? BatteryState::Discharging : BatteryState::Idle;
    }
}

/// Asks the daemon without waiting: every notification sends both questions, and the answers, once both are in,
/// become the reading that Read gives until the next ones. Until the first answers there is no battery.
class UPowerBatteryMonitor final : public BatteryMonitor {
    Q_OBJECT
public:
    UPowerBatteryMonitor() : bus_(QDBusConnection::systemBus())
    {
        // Both objects are watched because a reading mixes properties of the two. The slot takes
        // no arguments, since Ask fetches everything again instead of merging the change.
        for (const QString& path : {DaemonPath, DisplayDevicePath})
            bus_.connect(Service, path, Properties, "PropertiesChanged", this, SLOT(OnPropertiesChanged()));
        // The signals tell only of changes, so the first reading has to be asked for.
        Ask();
    }

    BatteryReading Read() const override
    {
        // Ask does nothing without a bus and records no failure, so this check keeps the initial
        // empty reading from passing for a computer without a battery.
        if (!bus_.isConnected())
            throw BatteryError("no system bus");
        if (failure_)
            throw BatteryError(*failure_);
        return reading_;
    }

private slots:
    void OnPropertiesChanged() { Ask(); }

private:
    void Ask()
    {
        if (!bus_.isConnected())
            return;
        const std::uint64_t question = ++asked_;
        const QDBusPendingCall device = GetAll(DisplayDevicePath, "org.freedesktop.UPower.Device");
        const QDBusPendingCall daemon = GetAll(DaemonPath, "org.freedesktop.UPower");
        // Shared by the two callbacks of this question; the one that raises it to 2 knows that
        // both replies are in.
        auto answered = std::make_shared<int>(0);
        for (const QDBusPendingCall& call : {device, daemon}) {
            auto* watcher = new QDBusPendingCallWatcher(call, this);
            // The monitor is the watchers' parent and the connection's context, so no callback
            // runs on a destroyed monitor.
            connect(watcher, &QDBusPendingCallWatcher::finished, this,
                    [this, question, device, daemon, answered](QDBusPendingCallWatcher* done) {
                        done->deleteLater();
                        // If question 1 completes after question 2, it finds `answered_` at 2 and
                        // is dropped, so an older state does not replace a newer one.
                        if (++*answered < 2 || question < answered_)
                            return;
                        answered_ = question;
                        Take(device, daemon);
                        // Raised after a failed answer too, as Read then throws where it gave a
                        // reading before.
                        emit Changed();
                    });
        }
    }

    QDBusPendingCall GetAll(const QString& path, const QString& interface) const
    {
        QDBusMessage call = QDBusMessage::createMethodCall(Service, path, Properties, "GetAll");
        call << interface;
        // The limit is in milliseconds. A daemon that stays silent ends as an error reply, which
        // still completes the question.
        return bus_.asyncCall(call, 5000);
    }

    void Take(const QDBusPendingReply<QVariantMap>& deviceReply,
              const QDBusPendingReply<QVariantMap>& daemonReply)
    {
        for (const QDBusPendingReply<QVariantMap>* reply : {&deviceReply, &daemonReply}) {
            // One failed reply fails the whole reading: `reading_` keeps its old value, but Read
            // throws until a later pair succeeds.
            if (reply->isError()) {
                failure_ = reply->error().message();
                return;
            }
        }
        failure_.reset();
        const QVariantMap device = deviceReply.value();
        const QVariantMap daemon = daemonReply.value();
        const bool onBattery = daemon.value("OnBattery").toBool();
        if (!device.value("IsPresent").toBool() || device.value("Type").toUInt() != BatteryType) {
            reading_ = {};
            return;
        }
        const std::int64_t timeToEmpty = device.value("TimeToEmpty").toLongLong();
        // The percentage is rounded to the nearest whole number, 79.6 to 80, and a time of 0 or
        // less becomes nothing.
        reading_ = {.State = StateOf(device.value("State").toUInt(), onBattery),
                    .ChargePercent = std::int32_t(std::lround(device.value("Percentage").toDouble())),
                    .Supply = onBattery ? PowerSupplyState::NotPresent : PowerSupplyState::Adequate,
                    .DischargeTime =
                        timeToEmpty > 0 ? std::optional<Seconds>(Seconds(double(timeToEmpty))) : std::nullopt};
        // UPower speaks of Wh and W, and of 0 for what it does not know.
        const auto milli = [&](const char* name) -> std::optional<double> {
            // A missing property converts to 0 and so ends as nothing too; an Energy of 41.5 gives
            // 41500 mWh.
            const double value = device.value(QString::fromLatin1(name)).toDouble();
            return value > 0 ? std::optional(value * 1000) : std::nullopt;
        };
        reading_.RemainingCapacity = milli("Energy");
        reading_.FullCapacity = milli("EnergyFull");
        reading_.ChargeRate = milli("EnergyRate");
    }

    QDBusConnection bus_;
    BatteryReading reading_;
    std::optional<QString> failure_;
    std::uint64_t asked_ = 0;
    std::uint64_t answered_ = 0;
};

} // namespace

std::unique_ptr<BatteryMonitor> BatteryMonitor::Create()
{
    return std::make_unique<UPowerBatteryMonitor>();
}

} // namespace VorleQuib

#include "BatteryMonitorLinux.moc"
