/*
 * Walks a program's accessibility tree over D-Bus and flattens it into a list of named elements,
 * each of which can then be pressed. Elements opens the accessibility bus under the reader's own
 * connection name, finds the roots owned by the wanted process and follows their children. Press
 * looks that connection up again by name, so it works only once Elements has connected. Answer
 * turns failed calls into empty optionals, which callers replace with empty values instead of
 * stopping the walk.
 */
#include "support/Accessibility.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>

#include <set>

namespace {

// The same path can occur in several services, so only both halves together identify an object.
// Both operators keep this member order, which is the order on the wire.
struct ObjectReference {
    QString Service;
    QDBusObjectPath Path;
};

QDBusArgument& operator<<(QDBusArgument& argument, const ObjectReference& reference)
{
    argument.beginStructure();
    argument << reference.Service << reference.Path;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, ObjectReference& reference)
{
    argument.beginStructure();
    argument >> reference.Service >> reference.Path;
    argument.endStructure();
    return argument;
}

// The zero defaults double as the answer for an element whose bounds could not be read.
struct Extents {
    int X = 0, Y = 0, Width = 0, Height = 0;
};

QDBusArgument& operator<<(QDBusArgument& argument, const Extents& extents)
{
    argument.beginStructure();
    argument << extents.X << extents.Y << extents.Width << extents.Height;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, Extents& extents)
{
    argument.beginStructure();
    argument >> extents.X >> extents.Y >> extents.Width >> extents.Height;
    argument.endStructure();
    return argument;
}

} // namespace

// The macro specialises a Qt template, so it has to stand at global scope, outside VorleQuib.
Q_DECLARE_METATYPE(ObjectReference)
Q_DECLARE_METATYPE(Extents)

namespace VorleQuib {
namespace {

constexpr auto AccessibleInterface = "org.a11y.atspi.Accessible";
constexpr auto ComponentInterface = "org.a11y.atspi.Component";
constexpr auto TextInterface = "org.a11y.atspi.Text";
constexpr auto ActionInterface = "org.a11y.atspi.Action";
constexpr int ScreenCoordinates = 0;
/// Far more than any view holds; stops a tree that refers back to itself.
constexpr int MostElements = 20000;

// Blocks the calling thread for at most 5000 ms. A timeout comes back as an error message, which
// Answer reads as no answer.
QDBusMessage Call(const QDBusConnection& bus, const ObjectReference& object, const char* interface,
                  const char* method, const QVariantList& arguments = {})
{
    QDBusMessage message =
        QDBusMessage::createMethodCall(object.Service, object.Path.path(), interface, method);
    message.setArguments(arguments);
    return bus.call(message, QDBus::Block, 5000);
}

// The first value of a reply, or nothing for an error or an empty reply. A value of an unexpected
// type gives a default T rather than nothing.
template <class T>
std::optional<T> Answer(const QDBusMessage& reply)
{
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    QVariant value = reply.arguments().first();
    // Properties.Get wraps its result in a variant, which has to come off before the type checks
    // below.
    if (value.canConvert<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    // Structures and lists of them arrive still marshalled; qdbus_cast reads them with the
    // operators above.
    if (value.canConvert<QDBusArgument>())
        return qdbus_cast<T>(value.value<QDBusArgument>());
    return value.value<T>();
}

// A failed read and an empty property both give an empty string, so Elements treats them alike.
QString Property(const QDBusConnection& bus, const ObjectReference& object, const QString& name)
{
    QDBusMessage message = QDBusMessage::createMethodCall(object.Service, object.Path.path(),
                                                          "org.freedesktop.DBus.Properties", "Get");
    message.setArguments({QString(AccessibleInterface), name});
    return Answer<QString>(bus.call(message, QDBus::Block, 5000)).value_or(QString());
}

} // namespace

AtSpiReader::AtSpiReader()
{
    qDBusRegisterMetaType<ObjectReference>();
    qDBusRegisterMetaType<QList<ObjectReference>>();
    qDBusRegisterMetaType<Extents>();
    // Qt finds connections by name across the whole process, so the count keeps readers apart:
    // "accessibility 1", then "accessibility 2".
    static int readers = 0;
    connection_ = QString("accessibility %1").arg(++readers);
}

AtSpiReader::~AtSpiReader()
{
    QDBusConnection::disconnectFromBus(connection_);
}

std::vector<AccessibleElement> AtSpiReader::Elements(qint64 pid)
{
    // Finds the connection of an earlier call; before the first successful one this object is
    // simply not connected.
    QDBusConnection bus(connection_);
    if (!bus.isConnected()) {
        const QDBusReply<QString> address = QDBusConnection::sessionBus().call(
            QDBusMessage::createMethodCall("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress"));
        if (!address.isValid())
            return {};
        bus = QDBusConnection::connectToBus(address.value(), connection_);
        if (!bus.isConnected())
            return {};
    }

    // The registry lists one root for each program that has joined the bus.
    const ObjectReference registry{"org.a11y.atspi.Registry",
                                   QDBusObjectPath("/org/a11y/atspi/accessible/root")};
    const auto programs =
        Answer<QList<ObjectReference>>(Call(bus, registry, AccessibleInterface, "GetChildren"));
    std::vector<AccessibleElement> elements;
    for (const ObjectReference& program : programs.value_or(QList<ObjectReference>())) {
        // The registry's list carries no process ids, so the bus itself is asked who owns each
        // service.
        const QDBusReply<uint> owner = bus.interface()->servicePid(program.Service);
        if (!owner.isValid() || qint64(owner.value()) != pid)
            continue;
        // Depth first with an explicit stack, so a deep tree cannot exhaust the call stack.
        std::vector<ObjectReference> pending{program};
        std::set<QString> seen;
        while (!pending.empty() && int(seen.size()) < MostElements) {
            const ObjectReference object = pending.back();
            pending.pop_back();
            // An object reachable by two ways is visited once. Unnamed objects count towards the
            // limit too, which starts afresh for each root.
            if (!seen.insert(object.Service + object.Path.path()).second)
                continue;
            const QString name = Property(bus, object, "Name");
            if (!name.isEmpty()) {
                const auto role = Answer<QString>(Call(bus, object, AccessibleInterface, "GetRoleName"));
                // The cast matters: D-Bus matches argument types, and the coordinate type is an
                // unsigned integer there, not an int.
                const auto extents = Answer<Extents>(
                    Call(bus, object, ComponentInterface, "GetExtents", {uint(ScreenCoordinates)}));
                const Extents box = extents.value_or(Extents());
                // Only editable elements have text to read.
                const QString value =
                    role == "text" ? Answer<QString>(Call(bus, object, TextInterface, "GetText", {0, -1}))
                                         .value_or(QString())
                                   : QString();
                elements.push_back({name, role.value_or(QString()), QRect(box.X, box.Y, box.Width, box.Height),
                                    value, object.Service, object.Path.path()});
            }
            // Runs for unnamed objects as well: they are left out of the result, but may contain
            // named ones.
            const auto children =
                Answer<QList<ObjectReference>>(Call(bus, object, AccessibleInterface, "GetChildren"));
            // AT-SPI uses this path for a reference to no object.
            for (const ObjectReference& child : children.value_or(QList<ObjectReference>()))
                if (child.Path.path() != "/org/a11y/atspi/null")
                    pending.push_back(child);
        }
    }
    return elements;
}

bool AtSpiReader::Press(const AccessibleElement& element)
{
    QDBusConnection bus(connection_);
    if (!bus.isConnected() || element.Service.isEmpty())
        return false;
    const ObjectReference object{element.Service, QDBusObjectPath(element.Path)};
    return Answer<bool>(Call(bus, object, ActionInterface, "DoAction", {0})).value_or(false);
}

} // namespace VorleQuib
