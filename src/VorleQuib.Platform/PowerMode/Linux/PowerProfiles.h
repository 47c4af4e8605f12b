#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>

#include <array>
#include <optional>

/// The power-profile daemon on the system bus: its profiles "power-saver", "balanced" and "performance" are
/// the desktop's power modes, and "power-saver" is its energy saver.
namespace VorleQuib::PowerProfiles {

struct Service {
    QString Name;
    QString Path;
};

/// The daemon's present name, and the one it had before; each is also the name of its interface.
const std::array<Service, 2>& Services();

inline constexpr QStringView PowerSaver = u"power-saver";
inline constexpr QStringView Balanced = u"balanced";
inline constexpr QStringView Performance = u"performance";
inline constexpr QStringView ActiveProfile = u"ActiveProfile";

/// How long a blocking call to the bus may wait.
inline constexpr int CallTimeoutMs = 2000;

/// The first of the names that is running or can be started on the bus. Blocks up to a few call time-outs:
/// call it off the UI thread.
std::optional<Service> Registered(QDBusConnection& bus);

QDBusMessage ReadActiveProfile(const Service& service);
QDBusMessage WriteActiveProfile(const Service& service, const QString& profile);

/// Calls `slot(QString, QVariantMap, QStringList)` of the receiver when the daemon's properties change, under
/// either name. Empty, or why the bus does not pass the changes on.
QString WatchProperties(QDBusConnection& bus, QObject* receiver, const char* slot);

} // namespace VorleQuib::PowerProfiles
