/*
 * Turns battery readings into records and display texts, and power modes into overlay schemes and
 * back. Devices filters the raw entries, names them, asks Classify for their kind and sorts them.
 * The equality operators treat two NaN levels as equal, so a record with such a level still equals
 * itself.
 */
#include "VorleQuib.Core/Power/PowerRecords.h"

#include "VorleQuib.Core/Basics/Enums.h"
#include "VorleQuib.Core/Basics/Numbers.h"

#include <QCollator>

#include <algorithm>
#include <cmath>
#include <set>

namespace VorleQuib {

namespace {

bool Same(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

const Guid Efficiency = QUuid(QStringLiteral("961cc777-2547-4f9d-8174-7d86181b8a7a"));
const Guid EfficiencyAlso = QUuid(QStringLiteral("3af9b8d9-7c97-431d-ad78-34a8bfea439f"));
const Guid Performance = QUuid(QStringLiteral("ded574b5-45a0-4f42-8737-46345c09c238"));

} // namespace

bool SystemBattery::operator==(const SystemBattery& other) const
{
    return Same(Level, other.Level) && PluggedIn == other.PluggedIn && Charging == other.Charging &&
           Minutes == other.Minutes;
}

QString SystemBattery::ToString() const
{
    return QStringLiteral("SystemBattery { Level = %1, PluggedIn = %2, Charging = %3, Minutes = %4 }")
        .arg(Level)
        .arg(PluggedIn)
        .arg(Charging)
        .arg(Minutes ? QString::number(*Minutes) : QStringLiteral("null"));
}

bool PowerDevice::operator==(const PowerDevice& other) const
{
    return Id == other.Id && Name == other.Name && Kind == other.Kind && Same(Level, other.Level);
}

QString PowerDevice::ToString() const
{
    return QStringLiteral("PowerDevice { Id = %1, Name = %2, Kind = %3, Level = %4 }")
        .arg(Id, Name, NameOf(Kind))
        .arg(Level);
}

Guid PowerModes::Overlay(PowerMode mode)
{
    switch (mode) {
    case PowerMode::BestEfficiency: return Efficiency;
    case PowerMode::BestPerformance: return Performance;
    default: return Guid();
    }
}

PowerMode PowerModes::FromOverlay(const Guid& scheme)
{
    // Two schemes read as efficiency, but Overlay gives out only the first, so a scheme that is
    // read and set again may come back as the other one.
    if (scheme == Efficiency || scheme == EfficiencyAlso)
        return PowerMode::BestEfficiency;
    return scheme == Performance ? PowerMode::BestPerformance : PowerMode::Balanced;
}

std::optional<int> PowerFormat::MinutesToFull(std::optional<double> remaining, std::optional<double> full,
                                              std::optional<double> rate)
{
    // `!(*rate > 0)` also refuses a NaN rate, which `*rate <= 0` would let through.
    if (!remaining || !full || !rate || !(*rate > 0) || *remaining >= *full)
        return std::nullopt;
    const double minutes = (*full - *remaining) / *rate * 60;
    // A NaN from the capacities fails this test as well. 30000 of 50000 mWh at 12000 mW gives
    // 20000 / 12000 * 60 = 100 minutes. The limits apply before rounding, so 0.4 still comes back
    // as 0.
    if (!(minutes > 0 && minutes < 1440))
        return std::nullopt;
    return RoundEvenToInt(minutes);
}

PowerDeviceKind PowerFormat::Classify(const QString& name, bool audio)
{
    if (audio)
        return PowerDeviceKind::Headphones;
    // The first matching group wins, so the order matters: Headphones stands before Phone because
    // "headphone" and "earphone" contain "phone". The words must be lower case, since the name is
    // lowered before the search.
    static const std::vector<std::pair<PowerDeviceKind, std::vector<const char*>>> groups = {
        {PowerDeviceKind::Headphones,
         {"headphone", "headset", "buds", "airpods", "earphone", "fone", "wh-", "wf-", "jabra", "beats",
          "soundcore", "audio"}},
        {PowerDeviceKind::Mouse, {"mouse", "mx master", "mx anywhere", "trackpad", "trackball"}},
        {PowerDeviceKind::Keyboard, {"keyboard", "teclado", "keys", "k380", "mx keys"}},
        {PowerDeviceKind::Controller,
         {"controller", "gamepad", "xbox", "dualsense", "dualshock", "joy-con", "pro controller"}},
        {PowerDeviceKind::Pen, {"pen", "stylus", "pencil"}},
        {PowerDeviceKind::Phone, {"phone", "iphone", "galaxy", "pixel"}},
    };
    const QString lowered = name.toLower();
    for (const auto& [kind, words] : groups) {
        for (const char* word : words) {
            if (lowered.contains(QLatin1String(word)))
                return kind;
        }
    }
    return PowerDeviceKind::Other;
}

QString PowerFormat::Percent(double level)
{
    // std::clamp would pass a NaN through, so it becomes 0 first.
    const double clamped = std::isnan(level) ? 0 : std::clamp(level, 0.0, 1.0);
    return QString::number(RoundAwayToInt(clamped * 100)) + "%";
}

QString PowerFormat::Duration(int minutes)
{
    const int total = std::max(0, minutes);
    const int h = total / 60, m = total % 60;
    if (h == 0)
        return QString::number(m) + " min";
    if (m == 0)
        return QString::number(h) + " h";
    return QStringLiteral("%1 h %2 min").arg(h).arg(m);
}

std::vector<PowerDevice> PowerFormat::Devices(const std::vector<DeviceBatteryEntry>& entries,
                                              const std::function<void(const QString&)>& logged)
{
    std::vector<PowerDevice> devices;
    std::set<Guid> taken;
    for (const DeviceBatteryEntry& entry : entries) {
        // Tested before the container is claimed, so an entry without a usable level leaves it to
        // a later entry that has one.
        if (!entry.LevelIsInteger || !entry.Level || *entry.Level < 0 || *entry.Level > 100)
            continue;
        // The first entry with a usable level takes the container, and keeps it even when it
        // proves disconnected below, so later entries of that container are skipped too. Entries
        // without a container are never merged.
        if (entry.Container && !taken.insert(*entry.Container).second)
            continue;
        QString name = entry.Name;
        bool connected = true;
        if (entry.Container) {
            // A failed lookup keeps the device, under its own name and as connected. `logged` must
            // hold a function, as calling an empty std::function throws.
            if (entry.ContainerFailure) {
                logged("power: no container for " + entry.Name + ": " + *entry.ContainerFailure);
            } else {
                if (entry.ContainerName && !entry.ContainerName->trimmed().isEmpty())
                    name = *entry.ContainerName;
                connected = entry.ContainerConnected.value_or(true);
            }
        }
        if (!connected)
            continue;
        // Looks at the entry's own name, because `name` may by now be the container's and lack
        // these markers.
        const bool audio = entry.Name.contains(QLatin1String("Hands-Free"), Qt::CaseInsensitive) ||
                           entry.Name.contains(QLatin1String("Avrcp"), Qt::CaseInsensitive) ||
                           entry.Name.contains(QLatin1String("Audio"), Qt::CaseInsensitive);
        devices.push_back({entry.Container ? FormatGuid(*entry.Container) : entry.Id, name,
                           Classify(name, audio), double(*entry.Level) / 100});
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Stable, so names that differ only in case keep the order of the entries.
    std::stable_sort(devices.begin(), devices.end(), [&](const PowerDevice& a, const PowerDevice& b) {
        return collator.compare(a.Name, b.Name) < 0;
    });
    return devices;
}

QString PowerWidgetSettings::ToString() const
{
    return QStringLiteral("PowerWidgetSettings { Style = %1, ShowsPowerMode = %2, WidthCells = %3 }")
        .arg(NameOf(Style))
        .arg(ShowsPowerMode)
        .arg(WidthCells());
}

} // namespace VorleQuib
