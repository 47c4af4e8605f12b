/*
 * Writes a python-dbusmock template into a temporary folder, runs it as a child process and offers
 * the result on the system bus for as long as the object lives. The constructor returns once the
 * bus name is registered or the wait has run out, so code that looks up the position belongs after
 * it. The count of look-ups comes from the mock's own record of calls, asked for over the same
 * bus, and the destructor ends the child.
 */
#pragma once

#include "support/Support.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QProcess>
#include <QTemporaryDir>

// The system's location service as python3-dbusmock plays it on the desktop's own system bus: one client that,
// once started, reports one fixed position. Header only, so that unit tests and journeys share it.
namespace VorleQuib::Testing {

class GeoClueStandIn {
public:
    GeoClueStandIn(double latitude, double longitude)
    {
        const QString template_ = folder_.filePath("location.py");
        QFile file(template_);
        if (!file.open(QIODevice::WriteOnly))
            ADD_FAILURE() << "cannot write the location stand-in";
        // The two numbers fill %1 and %2 first, then one call fills %3 to %5 with the paths.
        // Numbers keep six significant digits, the default of arg(): 13.404954 reaches the script
        // as 13.405. In the script, Start sets the Location property before it emits
        // LocationUpdated, so a client that reads the property on the signal finds the new path.
        file.write(QString(R"(import dbus
BUS_NAME = 'org.freedesktop.GeoClue2'
MAIN_OBJ = '/org/freedesktop/GeoClue2/Manager'
MAIN_IFACE = 'org.freedesktop.GeoClue2.Manager'
SYSTEM_BUS = True
CLIENT = '/org/freedesktop/GeoClue2/Client/1'
CLIENT_IFACE = 'org.freedesktop.GeoClue2.Client'
LOCATION = '/org/freedesktop/GeoClue2/Location/1'

def load(mock, parameters):
    mock.AddMethods(MAIN_IFACE, [
        ('CreateClient', '', 'o', 'ret = dbus.ObjectPath("%3")'),
        ('GetClient', '', 'o', 'ret = dbus.ObjectPath("%3")'),
    ])
    mock.AddObject(CLIENT, CLIENT_IFACE,
                   {'DesktopId': '', 'RequestedAccuracyLevel': dbus.UInt32(0), 'Active': False,
                    'Location': dbus.ObjectPath('/')},
                   [('Start', '', '', 'self.Set("%4", "Location", dbus.ObjectPath("%5")); '
                                      'self.EmitSignal("%4", "LocationUpdated", "oo", '
                                      '[dbus.ObjectPath("/"), dbus.ObjectPath("%5")])'),
                    ('Stop', '', '', '')])
    mock.AddObject(LOCATION, 'org.freedesktop.GeoClue2.Location',
                   {'Latitude': dbus.Double(%1), 'Longitude': dbus.Double(%2), 'Accuracy': dbus.Double(500.0)}, [])
)")
                       .arg(latitude)
                       .arg(longitude)
                       .arg(Client, ClientInterface, Location)
                       .toUtf8());
        // Closing flushes the text, so that Python reads a whole template.
        file.close();
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start("/usr/bin/python3", {"-m", "dbusmock", "--system", "--template", template_});
        // The interface is null without a bus connection; that counts as not up yet.
        const bool up = WaitUntil([] {
            const auto* bus = QDBusConnection::systemBus().interface();
            return bus && bus->isServiceRegistered("org.freedesktop.GeoClue2").value();
        });
        // This records a failure without throwing: the object still comes to exist, and its
        // destructor still ends the process.
        if (!up)
            ADD_FAILURE() << "the location stand-in did not start";
    }
    ~GeoClueStandIn()
    {
        process_.terminate();
        if (!process_.waitForFinished(5000))
            process_.kill();
        // Collects the process after a kill; returns at once if it has already ended.
        process_.waitForFinished(5000);
    }

    /// How often a client was started: each start is one look-up of the position.
    int Starts() const
    {
        QDBusMessage calls = QDBusMessage::createMethodCall("org.freedesktop.GeoClue2", Client,
                                                            "org.freedesktop.DBus.Mock", "GetMethodCalls");
        calls << "Start";
        const QDBusMessage reply = QDBusConnection::systemBus().call(calls);
        // -1 tells a failed query from 0, a client never started.
        if (reply.type() != QDBusMessage::ReplyMessage)
            return -1;
        const QDBusArgument list = reply.arguments().value(0).value<QDBusArgument>();
        int count = 0;
        list.beginArray();
        while (!list.atEnd()) {
            // Each entry holds a time and the call's arguments; both are read and dropped, since
            // only the number of entries matters.
            list.beginStructure();
            quint64 time = 0;
            QVariantList arguments;
            list >> time >> arguments;
            list.endStructure();
            ++count;
        }
        list.endArray();
        return count;
    }

private:
    // The script spells these three out again as CLIENT, CLIENT_IFACE and LOCATION, so a change
    // must be made in both places.
    static constexpr const char* Client = "/org/freedesktop/GeoClue2/Client/1";
    static constexpr const char* ClientInterface = "org.freedesktop.GeoClue2.Client";
    static constexpr const char* Location = "/org/freedesktop/GeoClue2/Location/1";

    // Declared before the process, so that the template's folder is removed after it.
    QTemporaryDir folder_;
    QProcess process_;
};

} // namespace VorleQuib::Testing
