#include "VorleQuib.Platform/Credentials/CredentialStore.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>

namespace VorleQuib::CredentialStore {

namespace {

const QString Service = QStringLiteral("org.freedesktop.secrets");
const QString ServicePath = QStringLiteral("/org/freedesktop/secrets");
const QString ServiceInterface = QStringLiteral("org.freedesktop.Secret.Service");
constexpr int TimeoutMs = 3000;

QDBusMessage Call(const QString& method, const QList<QVariant>& arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(Service, ServicePath, ServiceInterface, method);
    message.setArguments(arguments);
    // Its own connection: this runs on pool threads, and the session bus's shared one belongs to the UI thread.
    QDBusConnection bus =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("VorleQuib-secrets"));
    return bus.call(message, QDBus::Block, TimeoutMs);
}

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
    const QDBusMessage opened = Call(QStringLiteral("OpenSession"),
                                     {QStringLiteral("plain"), QVariant::fromValue(QDBusVariant(QString()))});
    if (opened.type() != QDBusMessage::ReplyMessage || opened.arguments().size() < 2)
        return std::nullopt;
    const QDBusObjectPath session = opened.arguments().at(1).value<QDBusObjectPath>();

    QMap<QString, QString> attributes{{QStringLiteral("target"), target}};
    const QDBusMessage found = Call(QStringLiteral("SearchItems"), {QVariant::fromValue(attributes)});
    std::optional<QByteArray> secret;
    if (found.type() == QDBusMessage::ReplyMessage && !found.arguments().isEmpty()) {
        // Locked items stay locked: reading a key for a meter is no reason to ask for the keyring's password.
        const std::vector<QDBusObjectPath> unlocked = Paths(found.arguments().at(0));
        if (!unlocked.empty()) {
            QList<QDBusObjectPath> items{unlocked.front()};
            const QDBusMessage secrets =
                Call(QStringLiteral("GetSecrets"), {QVariant::fromValue(items), QVariant::fromValue(session)});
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
    QDBusMessage close = QDBusMessage::createMethodCall(
        Service, session.path(), QStringLiteral("org.freedesktop.Secret.Session"), QStringLiteral("Close"));
    QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("VorleQuib-secrets"))
        .call(close, QDBus::Block, TimeoutMs);
    return secret;
}

} // namespace VorleQuib::CredentialStore
