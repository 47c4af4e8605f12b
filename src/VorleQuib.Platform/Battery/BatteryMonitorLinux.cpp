// UPower on the system bus: the display device sums up the computer's batteries, and the daemon's OnBattery
// tells whether a power supply is connected. Every change of either raises Changed.

#include "VorleQuib.Platform/Battery/BatteryMonitor.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDBusVariant>

#include <cmath>

namespace VorleQuib {
namespace {

const QString Service = QStringLiteral("org.freedesktop.UPower");
const QString DaemonPath = QStringLiteral("/org/freedesktop/UPower");
const QString DisplayDevicePath = QStringLiteral("/org/freedesktop/UPower/devices/DisplayDevice");
const QString Properties = QStringLiteral("org.freedesktop.DBus.Properties");

constexpr std::uint32_t BatteryType = 2;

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

class UPowerBatteryMonitor final : public BatteryMonitor {
    Q_OBJECT
public:
    UPowerBatteryMonitor() : bus_(QDBusConnection::systemBus())
    {
        for (const QString& path : {DaemonPath, DisplayDevicePath})
            bus_.connect(Service, path, Properties, "PropertiesChanged", this, SLOT(OnPropertiesChanged()));
    }

    BatteryReading Read() const override
    {
        const QVariantMap device = All(DisplayDevicePath, "org.freedesktop.UPower.Device");
        const QVariantMap daemon = All(DaemonPath, "org.freedesktop.UPower");
        const bool onBattery = daemon.value("OnBattery").toBool();
        if (!device.value("IsPresent").toBool() || device.value("Type").toUInt() != BatteryType)
            return {};
        const std::int64_t timeToEmpty = device.value("TimeToEmpty").toLongLong();
        return {.State = StateOf(device.value("State").toUInt(), onBattery),
                .ChargePercent = std::int32_t(std::lround(device.value("Percentage").toDouble())),
                .Supply = onBattery ? PowerSupplyState::NotPresent : PowerSupplyState::Adequate,
                .DischargeTime =
                    timeToEmpty > 0 ? std::optional<Seconds>(Seconds(double(timeToEmpty))) : std::nullopt};
    }

private slots:
    void OnPropertiesChanged() { emit Changed(); }

private:
    QVariantMap All(const QString& path, const QString& interface) const
    {
        if (!bus_.isConnected())
            throw BatteryError("no system bus");
        QDBusMessage call = QDBusMessage::createMethodCall(Service, path, Properties, "GetAll");
        call << interface;
        const QDBusReply<QVariantMap> reply = bus_.call(call, QDBus::Block, 5000);
        if (!reply.isValid())
            throw BatteryError(reply.error().message());
        return reply.value();
    }

    QDBusConnection bus_;
};

} // namespace

std::unique_ptr<BatteryMonitor> BatteryMonitor::Create()
{
    return std::make_unique<UPowerBatteryMonitor>();
}

} // namespace VorleQuib

#include "BatteryMonitorLinux.moc"
