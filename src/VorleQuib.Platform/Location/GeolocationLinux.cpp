// GeoClue on the system bus: a client of our own, started for one fix and stopped again. The desktop's agent
// decides, when the client starts, whether this program may know the position; a refusal arrives as an access
// error of that call.

#include "VorleQuib.Platform/Location/Geolocation.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QPointer>
#include <QTimer>

#include <cmath>

namespace VorleQuib {
namespace {

const QString Service = QStringLiteral("org.freedesktop.GeoClue2");
const QString ManagerPath = QStringLiteral("/org/freedesktop/GeoClue2/Manager");
const QString Manager = QStringLiteral("org.freedesktop.GeoClue2.Manager");
const QString Client = QStringLiteral("org.freedesktop.GeoClue2.Client");
const QString Location = QStringLiteral("org.freedesktop.GeoClue2.Location");
const QString Properties = QStringLiteral("org.freedesktop.DBus.Properties");

/// GeoClue's accuracy levels: a kilometre or better is the neighbourhood, else the city.
std::uint32_t AccuracyLevel(double metres)
{
    return metres <= 1000 ? 5 : 4;
}

bool IsRefusal(const QDBusError& error)
{
    return error.type() == QDBusError::AccessDenied || error.name().endsWith(u".AccessDenied") ||
           error.name().endsWith(u".NotAuthorized");
}

/// One fix: creates the client, starts it, waits for its first location, reads it and stops the client.
class Fix : public QObject {
    Q_OBJECT
public:
    Fix(QObject& owner, double accuracy, Seconds timeout, std::function<void(GeoPosition)> done,
        std::function<void(const LocationFailure&)> failed)
        : QObject(&owner), bus_(QDBusConnection::systemBus()), accuracy_(accuracy), done_(std::move(done)),
          failed_(std::move(failed))
    {
        QTimer::singleShot(std::chrono::milliseconds(std::llround(timeout.count() * 1000)), this, [this] {
            Fail({false, QStringLiteral("no position within the time allowed")});
        });
        if (!bus_.isConnected()) {
            Later([this] { Fail({false, QStringLiteral("no system bus")}); });
            return;
        }
        Call(QDBusMessage::createMethodCall(Service, ManagerPath, Manager, QStringLiteral("CreateClient")),
             [this](const QDBusMessage& reply) {
                 client_ = reply.arguments().value(0).value<QDBusObjectPath>().path();
                 Configure();
             });
    }

private slots:
    void OnLocationUpdated(const QDBusObjectPath&, const QDBusObjectPath& location) { Read(location.path()); }

private:
    void Later(std::function<void()> action)
    {
        QMetaObject::invokeMethod(this, std::move(action), Qt::QueuedConnection);
    }

    void Call(const QDBusMessage& message, std::function<void(const QDBusMessage&)> next)
    {
        auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(message), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, next = std::move(next)] {
            watcher->deleteLater();
            // An answer that came in the same turn as the time-out, after it, has nobody left to tell.
            if (finished_)
                return;
            const QDBusPendingReply<> reply = *watcher;
            if (reply.isError())
                return Fail({IsRefusal(reply.error()), reply.error().message()});
            next(reply.reply());
        });
    }

    QDBusMessage SetProperty(const QString& name, const QVariant& value) const
    {
        QDBusMessage set = QDBusMessage::createMethodCall(Service, client_, Properties, QStringLiteral("Set"));
        set << Client << name << QVariant::fromValue(QDBusVariant(value));
        return set;
    }

    void Configure()
    {
        bus_.connect(Service, client_, Client, QStringLiteral("LocationUpdated"), this,
                     SLOT(OnLocationUpdated(QDBusObjectPath, QDBusObjectPath)));
        Call(
            SetProperty(QStringLiteral("DesktopId"), QStringLiteral("VorleQuib")), [this](const QDBusMessage&) {
                Call(SetProperty(QStringLiteral("RequestedAccuracyLevel"),
                                 QVariant::fromValue(AccuracyLevel(accuracy_))),
                     [this](const QDBusMessage&) {
                         Call(QDBusMessage::createMethodCall(Service, client_, Client, QStringLiteral("Start")),
                              [this](const QDBusMessage&) { started_ = true; });
                     });
            });
    }

    void Read(const QString& location)
    {
        if (location.isEmpty() || location == u"/" || reading_ || finished_)
            return;
        reading_ = true;
        QDBusMessage get =
            QDBusMessage::createMethodCall(Service, location, Properties, QStringLiteral("GetAll"));
        get << Location;
        Call(get, [this](const QDBusMessage& reply) {
            const QVariantMap values = qdbus_cast<QVariantMap>(reply.arguments().value(0));
            bool latitudeOk = false, longitudeOk = false;
            const double latitude = values.value(QStringLiteral("Latitude")).toDouble(&latitudeOk);
            const double longitude = values.value(QStringLiteral("Longitude")).toDouble(&longitudeOk);
            if (!latitudeOk || !longitudeOk)
                return Fail({false, QStringLiteral("the location service gave no coordinates")});
            Finish();
            done_({latitude, longitude});
            deleteLater();
        });
    }

    void Fail(const LocationFailure& failure)
    {
        if (finished_)
            return;
        Finish();
        failed_(failure);
        deleteLater();
    }

    void Finish()
    {
        finished_ = true;
        if (started_)
            bus_.asyncCall(QDBusMessage::createMethodCall(Service, client_, Client, QStringLiteral("Stop")));
    }

    QDBusConnection bus_;
    double accuracy_;
    std::function<void(GeoPosition)> done_;
    std::function<void(const LocationFailure&)> failed_;
    QString client_;
    bool started_ = false;
    bool reading_ = false;
    bool finished_ = false;
};

class GeoClueLocation final : public Geolocation {
public:
    void RequestAccess(QObject& owner, std::function<void(LocationAccess)> done,
                       std::function<void(const QString&)>) override
    {
        // The desktop asks no consent of its own before a client starts.
        QMetaObject::invokeMethod(
            &owner, [done] { done(LocationAccess::Allowed); }, Qt::QueuedConnection);
    }

    void Locate(QObject& owner, double accuracy, Seconds, Seconds timeout,
                std::function<void(GeoPosition)> done,
                std::function<void(const LocationFailure&)> failed) override
    {
        new Fix(owner, accuracy, timeout, std::move(done), std::move(failed));
    }
};

} // namespace

std::unique_ptr<Geolocation> Geolocation::Create()
{
    return std::make_unique<GeoClueLocation>();
}

} // namespace VorleQuib

#include "GeolocationLinux.moc"
