// The system's store of secrets holding one made-up credential, for the AI usage journeys: on Linux a stand-in
// for the Secret Service on the session bus that knows the one item, under Windows a generic credential of the
// user's credential store. It takes the credential's name and secret, prints "ready" once the secret can be
// read, and takes it away again when its input ends.

#include <QCoreApplication>

#include <iostream>
#include <string>
#include <thread>

#ifdef _WIN32
#include <windows.h>
// After windows.h, whose types it uses.
#include <wincred.h>
#else
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QMap>
#endif

namespace {

#ifndef _WIN32

/// One entry of the answer to GetSecrets: session, parameters, value and content type.
struct Secret {
    QDBusObjectPath Session;
    QByteArray Parameters;
    QByteArray Value;
    QString ContentType;
};

QDBusArgument& operator<<(QDBusArgument& argument, const Secret& secret)
{
    argument.beginStructure();
    argument << secret.Session << secret.Parameters << secret.Value << secret.ContentType;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, Secret& secret)
{
    argument.beginStructure();
    argument >> secret.Session >> secret.Parameters >> secret.Value >> secret.ContentType;
    argument.endStructure();
    return argument;
}

} // namespace

Q_DECLARE_METATYPE(Secret)

namespace {

using Secrets = QMap<QDBusObjectPath, Secret>;

/// The service, its one session and its one item, all answered from here.
class SecretService : public QDBusVirtualObject {
public:
    SecretService(QString target, QByteArray secret) : target_(std::move(target)), secret_(std::move(secret)) {}

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        const QString member = message.member();
        QDBusMessage reply;
        if (member == "OpenSession") {
            reply = message.createReply(
                {QVariant::fromValue(QDBusVariant(QString())), QVariant::fromValue(QDBusObjectPath(Session))});
        } else if (member == "SearchItems") {
            const QDBusArgument argument = message.arguments().value(0).value<QDBusArgument>();
            QMap<QString, QString> attributes;
            argument >> attributes;
            QList<QDBusObjectPath> unlocked;
            if (attributes.value("target") == target_)
                unlocked << QDBusObjectPath(Item);
            reply = message.createReply(
                {QVariant::fromValue(unlocked), QVariant::fromValue(QList<QDBusObjectPath>())});
        } else if (member == "GetSecrets") {
            Secrets secrets;
            secrets.insert(QDBusObjectPath(Item),
                           {QDBusObjectPath(Session), QByteArray(), secret_, QStringLiteral("text/plain")});
            reply = message.createReply({QVariant::fromValue(secrets)});
        } else if (member == "Close") {
            reply = message.createReply();
        } else {
            return false;
        }
        return connection.send(reply);
    }

private:
    static constexpr const char* Session = "/org/freedesktop/secrets/session/1";
    static constexpr const char* Item = "/org/freedesktop/secrets/collection/login/1";
    QString target_;
    QByteArray secret_;
};

#endif

/// Ends the program once its input has ended.
void QuitAtTheEndOfInput()
{
    std::thread([] {
        for (std::string line; std::getline(std::cin, line);) {
        }
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
    }).detach();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 3)
        return 2;
    const QString target = arguments[1];
    const QString secret = arguments[2];
#ifdef _WIN32
    // As Windows programs store a key: UTF-16 without its terminating zero.
    std::wstring name = target.toStdWString();
    std::wstring blob = secret.toStdWString();
    CREDENTIALW credential{};
    credential.Type = CRED_TYPE_GENERIC;
    credential.TargetName = name.data();
    credential.CredentialBlobSize = DWORD(blob.size() * sizeof(wchar_t));
    credential.CredentialBlob = reinterpret_cast<LPBYTE>(blob.data());
    credential.Persist = CRED_PERSIST_LOCAL_MACHINE;
    if (!CredWriteW(&credential, 0)) {
        std::cerr << "writing the credential failed: " << GetLastError() << std::endl;
        return 1;
    }
    std::cout << "ready" << std::endl;
    QuitAtTheEndOfInput();
    const int code = application.exec();
    CredDeleteW(name.c_str(), CRED_TYPE_GENERIC, 0);
    return code;
#else
    qDBusRegisterMetaType<Secret>();
    qDBusRegisterMetaType<Secrets>();
    QDBusConnection bus = QDBusConnection::sessionBus();
    SecretService service(target, secret.toUtf8());
    if (!bus.registerVirtualObject("/org/freedesktop/secrets", &service, QDBusConnection::SubPath) ||
        !bus.registerService("org.freedesktop.secrets")) {
        std::cerr << "the session bus refused the service: " << bus.lastError().message().toStdString()
                  << std::endl;
        return 1;
    }
    std::cout << "ready" << std::endl;
    QuitAtTheEndOfInput();
    const int code = application.exec();
    bus.unregisterService("org.freedesktop.secrets");
    return code;
#endif
}
