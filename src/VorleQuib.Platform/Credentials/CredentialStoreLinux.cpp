#include "VorleQuib.Platform/Credentials/CredentialStore.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>

#include <atomic>
#include <cstdint>

namespace VorleQuib::CredentialStore {

namespace {

const QString Service = QStringLiteral("org.freedesktop.secrets");
const QString ServicePath = QStringLiteral("/org/freedesktop/secrets");
const QString ServiceInterface = QStringLiteral("org.freedesktop.Secret.Service");
constexpr int TimeoutMs = 3000;

/// A connection of one read's own, closed when the read ends. Reads run on pool threads, several at once, and a
/// connection keeps the last error of its calls without a lock: calls from several threads over one connection
/// overwrite it together, and the strings of one of those errors are never freed.
class SecretsConnection {
public:
    SecretsConnection()
        : name_(QStringLiteral("VorleQuib-secrets-%1").arg(++opened)),
          bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, name_))
    {
    }
    ~SecretsConnection() { QDBusConnection::disconnectFromBus(name_); }
    SecretsConnection(const SecretsConnection&) = delete;
    SecretsConnection& operator=(const SecretsConnection&) = delete;

    QDBusMessage Call(const QString& method, const QList<QVariant>& arguments)
    {
        QDBusMessage message = QDBusMessage::createMethodCall(Service, ServicePath, ServiceInterface, method);
        message.setArguments(arguments);
        return bus_.call(message, QDBus::Block, TimeoutMs);
    }

    void CloseSession(const QDBusObjectPath& session)
    {
        const QDBusMessage close = QDBusMessage::createMethodCall(
            Service, session.path(), QStringLiteral("org.freedesktop.Secret.Session"), QStringLiteral("Close"));
        bus_.call(close, QDBus::Block, TimeoutMs);
    }

private:
    static inline std::atomic<std::uint64_t> opened = 0;
    const QString name_;
    QDBusConnection bus_;
};

std::vector<QDBusObjectPath> Paths(const QVariant& value)
{
    std::vector<QDBusObjectPath> paths;
    const QDBusArgument argument = value.value<QDBusArgument>();
    argument.beginArray();
    while (!argument.atEnd()) {
        QDBusObjectPath path;
        argument >> path;
        paths.push_back(path);
    }
    argument.endArray();
    return paths;
}

} // namespace

std::optional<QByteArray> ReadGeneric(const QString& target)
{
    if (!QDBusConnection::sessionBus().isConnected())
        return std::nullopt;
    // A plain session: the secret travels over the private bus of this user, as every client of it does.
    SecretsConnection bus;
    const QDBusMessage opened = bus.Call(
        QStringLiteral("OpenSession"), {QStringLiteral("plain"), QVariant::fromValue(QDBusVariant(QString()))});
    if (opened.type() != QDBusMessage::ReplyMessage || opened.arguments().size() < 2)
        return std::nullopt;
    const QDBusObjectPath session = opened.arguments().at(1).value<QDBusObjectPath>();

    QMap<QString, QString> attributes{{QStringLiteral("target"), target}};
    const QDBusMessage found = bus.Call(QStringLiteral("SearchItems"), {QVariant::fromValue(attributes)});
    std::optional<QByteArray> secret;
    if (found.type() == QDBusMessage::ReplyMessage && !found.arguments().isEmpty()) {
        // Locked items stay locked: reading a key for a meter is no reason to ask for the keyring's password.
        const std::vector<QDBusObjectPath> unlocked = Paths(found.arguments().at(0));
        if (!unlocked.empty()) {
            QList<QDBusObjectPath> items{unlocked.front()};
            const QDBusMessage secrets = bus.Call(QStringLiteral("GetSecrets"),
                                                  {QVariant::fromValue(items), QVariant::fromValue(session)});
            if (secrets.type() == QDBusMessage::ReplyMessage && !secrets.arguments().isEmpty()) {
                const QDBusArgument map = secrets.arguments().at(0).value<QDBusArgument>();
                map.beginMap();
                while (!map.atEnd() && !secret) {
                    QDBusObjectPath item;
                    QDBusObjectPath itemSession;
                    QByteArray parameters;
                    QByteArray value;
                    QString contentType;
                    map.beginMapEntry();
                    map >> item;
                    map.beginStructure();
                    map >> itemSession >> parameters >> value >> contentType;
                    map.endStructure();
                    map.endMapEntry();
                    if (!value.isEmpty())
                        secret = value;
                }
                map.endMap();
            }
        }
    }
    bus.CloseSession(session);
    return secret;
}

} // namespace VorleQuib::CredentialStore
