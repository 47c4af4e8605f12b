// MPRIS on the session bus: every name "org.mpris.MediaPlayer2.*" is a player, and so a session. Its
// properties are kept from one GetAll and its PropertiesChanged signals. MPRIS does not signal the position as
// it moves, so it is asked for whenever the status or the track changes and after every seek.

#include "VorleQuib.Platform/MediaSessions/MediaSessions.h"

#include "VorleQuib.Core/Basics/Errors.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Platform/MediaSessions/MediaThumbnails.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QPointer>
#include <QTimer>
#include <QUrl>

namespace VorleQuib {
namespace {

const QString Prefix = QStringLiteral("org.mpris.MediaPlayer2.");
const QString ObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString RootInterface = QStringLiteral("org.mpris.MediaPlayer2");
const QString PlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString Properties = QStringLiteral("org.freedesktop.DBus.Properties");

QVariantMap MapOf(const QVariant& value)
{
    if (value.canConvert<QDBusArgument>())
        return qdbus_cast<QVariantMap>(value.value<QDBusArgument>());
    return value.toMap();
}

QVariant Plain(const QVariant& value)
{
    return value.canConvert<QDBusVariant>() ? value.value<QDBusVariant>().variant() : value;
}

QString Joined(const QVariant& value)
{
    if (value.canConvert<QDBusArgument>())
        return qdbus_cast<QStringList>(value.value<QDBusArgument>()).join(QStringLiteral(", "));
    if (value.userType() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

/// "org.mpris.MediaPlayer2.chromium.instance1234" names the application "chromium".
QString AppIdOf(const QString& busName, const QString& desktopEntry)
{
    if (!desktopEntry.trimmed().isEmpty())
        return desktopEntry.trimmed();
    QString name = busName.mid(Prefix.size());
    if (const qsizetype instance = name.indexOf(QLatin1String(".instance")); instance > 0)
        name.truncate(instance);
    return name;
}

class MprisSession final : public MediaSession {
    Q_OBJECT
public:
    MprisSession(QDBusConnection bus, QString busName) : bus_(std::move(bus)), name_(std::move(busName))
    {
        bus_.connect(name_, ObjectPath, Properties, "PropertiesChanged", this,
                     SLOT(OnPropertiesChanged(QDBusMessage)));
        bus_.connect(name_, ObjectPath, PlayerInterface, "Seeked", this, SLOT(OnSeeked(QDBusMessage)));
    }

    ~MprisSession() override
    {
        bus_.disconnect(name_, ObjectPath, Properties, "PropertiesChanged", this,
                        SLOT(OnPropertiesChanged(QDBusMessage)));
        bus_.disconnect(name_, ObjectPath, PlayerInterface, "Seeked", this, SLOT(OnSeeked(QDBusMessage)));
    }

    const QString& BusName() const { return name_; }
    bool Ready() const { return haveRoot_ && havePlayer_; }
    void SetGone() { gone_ = true; }

    /// Asks for both property sets; `ready` runs once both are in, or when the player did not answer.
    void Load(std::function<void()> ready)
    {
        auto pending = std::make_shared<int>(2);
        for (const QString& interface : {RootInterface, PlayerInterface}) {
            QDBusMessage call = QDBusMessage::createMethodCall(name_, ObjectPath, Properties, "GetAll");
            call << interface;
            auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, 5000), this);
            connect(watcher, &QDBusPendingCallWatcher::finished, this,
                    [this, interface, pending, ready](QDBusPendingCallWatcher* done) {
                        done->deleteLater();
                        const QDBusPendingReply<QVariantMap> reply = *done;
                        if (!reply.isError()) {
                            Merge(interface, reply.value());
                            (interface == RootInterface ? haveRoot_ : havePlayer_) = true;
                        }
                        if (--*pending == 0)
                            ready();
                    });
        }
        AskPosition();
    }

    QString AppId() const override
    {
        return AppIdOf(name_, root_.value(QStringLiteral("DesktopEntry")).toString());
    }

    void ReadProperties(std::function<void(std::optional<MediaProperties>, QString)> done) override
    {
        // The properties are already here; the answer still comes on a later turn, as the interface promises.
        QTimer::singleShot(0, this, [this, done = std::move(done)] {
            if (gone_) {
                done(std::nullopt, QStringLiteral("the player went away"));
                return;
            }
            const QVariantMap metadata = MapOf(player_.value(QStringLiteral("Metadata")));
            MediaProperties properties;
            properties.Title = metadata.value(QStringLiteral("xesam:title")).toString();
            properties.Artist = Joined(metadata.value(QStringLiteral("xesam:artist")));
            properties.AlbumTitle = metadata.value(QStringLiteral("xesam:album")).toString();
            properties.Thumbnail =
                MediaThumbnails::FromUrl(QUrl(metadata.value(QStringLiteral("mpris:artUrl")).toString()));
            done(std::move(properties), {});
        });
    }

    std::optional<MediaPlaybackInfo> PlaybackInfo() const override
    {
        if (gone_)
            throw Error("the player went away");
        if (!havePlayer_)
            return std::nullopt;
        MediaPlaybackInfo info;
        const QString status = player_.value(QStringLiteral("PlaybackStatus")).toString();
        info.Status = status == QLatin1String("Playing")  ? MediaPlaybackStatus::Playing
                      : status == QLatin1String("Paused") ? MediaPlaybackStatus::Paused
                                                          : MediaPlaybackStatus::Stopped;
        info.CanGoNext = player_.value(QStringLiteral("CanGoNext")).toBool();
        info.CanGoPrevious = player_.value(QStringLiteral("CanGoPrevious")).toBool();
        info.CanChangePosition = player_.value(QStringLiteral("CanSeek")).toBool();
        if (const auto shuffle = player_.find(QStringLiteral("Shuffle")); shuffle != player_.end()) {
            info.CanShuffle = true;
            info.Shuffle = shuffle->toBool();
        }
        if (const auto loop = player_.find(QStringLiteral("LoopStatus")); loop != player_.end()) {
            info.CanRepeat = true;
            const QString mode = loop->toString();
            if (mode == QLatin1String("None"))
                info.Repeat = MediaRepeat::None;
            else if (mode == QLatin1String("Track"))
                info.Repeat = MediaRepeat::Track;
            else if (mode == QLatin1String("Playlist"))
                info.Repeat = MediaRepeat::List;
        }
        if (const auto rate = player_.find(QStringLiteral("Rate")); rate != player_.end())
            info.Rate = rate->toDouble();
        return info;
    }

    MediaTimeline Timeline() const override
    {
        if (gone_)
            throw Error("the player went away");
        const QVariantMap metadata = MapOf(player_.value(QStringLiteral("Metadata")));
        MediaTimeline timeline;
        timeline.End = std::chrono::microseconds(metadata.value(QStringLiteral("mpris:length")).toLongLong());
        timeline.Position = std::chrono::microseconds(positionMicroseconds_);
        timeline.LastUpdated = positionAt_;
        return timeline;
    }

    void Send(const MediaCommand& command, std::function<void(QString)> done) override
    {
        QDBusMessage call;
        const auto method = [this](const char* name) {
            return QDBusMessage::createMethodCall(name_, ObjectPath, PlayerInterface, name);
        };
        const auto set = [this](const char* property, const QVariant& value) {
            QDBusMessage message = QDBusMessage::createMethodCall(name_, ObjectPath, Properties, "Set");
            message << PlayerInterface << QString::fromLatin1(property)
                    << QVariant::fromValue(QDBusVariant(value));
            return message;
        };
        switch (command.What) {
        case MediaCommand::TogglePlayPause: call = method("PlayPause"); break;
        case MediaCommand::SkipNext: call = method("Next"); break;
        case MediaCommand::SkipPrevious: call = method("Previous"); break;
        case MediaCommand::ChangePosition: {
            const QVariantMap metadata = MapOf(player_.value(QStringLiteral("Metadata")));
            const QVariant track = metadata.value(QStringLiteral("mpris:trackid"));
            const QString path =
                track.canConvert<QDBusObjectPath>() ? track.value<QDBusObjectPath>().path() : track.toString();
            call = method("SetPosition");
            call << QVariant::fromValue(QDBusObjectPath(path.isEmpty() ? QStringLiteral("/") : path))
                 << qlonglong(std::chrono::duration_cast<std::chrono::microseconds>(command.Position).count());
            break;
        }
        case MediaCommand::ChangeShuffle: call = set("Shuffle", command.Shuffle); break;
        case MediaCommand::ChangeRepeat:
            call = set("LoopStatus", command.Repeat == MediaRepeat::Track  ? QStringLiteral("Track")
                                     : command.Repeat == MediaRepeat::List ? QStringLiteral("Playlist")
                                                                           : QStringLiteral("None"));
            break;
        }
        auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, 5000), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [done = std::move(done)](QDBusPendingCallWatcher* finished) {
                    finished->deleteLater();
                    const QDBusPendingReply<> reply = *finished;
                    done(reply.isError() ? reply.error().message() : QString());
                });
    }

    void Raise()
    {
        if (!root_.value(QStringLiteral("CanRaise")).toBool())
            throw Error("the player cannot be brought to the front");
        bus_.asyncCall(QDBusMessage::createMethodCall(name_, ObjectPath, RootInterface, "Raise"));
    }

private slots:
    void OnPropertiesChanged(const QDBusMessage& message)
    {
        const QList<QVariant> arguments = message.arguments();
        if (arguments.size() < 2)
            return;
        const QString interface = arguments[0].toString();
        const QVariantMap changed = MapOf(arguments[1]);
        Merge(interface, changed);
        if (interface != PlayerInterface)
            return;
        if (changed.contains(QStringLiteral("Metadata")))
            emit PropertiesChanged();
        if (changed.contains(QStringLiteral("PlaybackStatus")) ||
            changed.contains(QStringLiteral("Metadata")) || changed.contains(QStringLiteral("Rate")))
            AskPosition();
        static const char* const playback[] = {"PlaybackStatus", "CanGoNext",  "CanGoPrevious", "CanSeek",
                                               "Shuffle",        "LoopStatus", "Rate"};
        for (const char* name : playback) {
            if (changed.contains(QLatin1String(name))) {
                emit PlaybackChanged();
                break;
            }
        }
    }

    void OnSeeked(const QDBusMessage& message)
    {
        if (!message.arguments().isEmpty())
            TakePosition(message.arguments()[0].toLongLong());
    }

private:
    void Merge(const QString& interface, const QVariantMap& values)
    {
        QVariantMap& into = interface == RootInterface ? root_ : player_;
        for (auto value = values.begin(); value != values.end(); ++value)
            into.insert(value.key(),
                        value.key() == QLatin1String("Metadata") ? QVariant(MapOf(*value)) : Plain(*value));
    }

    void AskPosition()
    {
        QDBusMessage call = QDBusMessage::createMethodCall(name_, ObjectPath, Properties, "Get");
        call << PlayerInterface << QStringLiteral("Position");
        auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, 5000), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* done) {
            done->deleteLater();
            const QDBusPendingReply<QDBusVariant> reply = *done;
            if (!reply.isError())
                TakePosition(reply.value().variant().toLongLong());
        });
    }

    void TakePosition(qlonglong microseconds)
    {
        positionMicroseconds_ = microseconds;
        positionAt_ = Now();
        emit TimelineChanged();
    }

    QDBusConnection bus_;
    QString name_;
    QVariantMap root_;
    QVariantMap player_;
    bool haveRoot_ = false;
    bool havePlayer_ = false;
    bool gone_ = false;
    qlonglong positionMicroseconds_ = 0;
    Instant positionAt_ = Now();
};

class MprisManager final : public MediaSessionManager {
    Q_OBJECT
public:
    explicit MprisManager(QDBusConnection bus) : bus_(std::move(bus))
    {
        bus_.connect("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                     "NameOwnerChanged", this, SLOT(OnNameOwnerChanged(QString, QString, QString)));
        // The library's own word that the bus went away; Qt does not connect again.
        bus_.connect(QString(), "/org/freedesktop/DBus/Local", "org.freedesktop.DBus.Local", "Disconnected",
                     this, SLOT(OnBusLost()));
    }

    void List(std::function<void()> listed)
    {
        QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                           "org.freedesktop.DBus", "ListNames");
        auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, 5000), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [this, listed = std::move(listed)](QDBusPendingCallWatcher* done) {
                    done->deleteLater();
                    const QDBusPendingReply<QStringList> reply = *done;
                    if (!reply.isError())
                        for (const QString& name : reply.value())
                            if (name.startsWith(Prefix))
                                Add(name);
                    listed();
                });
    }

    std::vector<std::shared_ptr<MediaSession>> Sessions() override
    {
        std::vector<std::shared_ptr<MediaSession>> ready;
        for (const auto& session : sessions_)
            if (session->Ready())
                ready.push_back(session);
        return ready;
    }

    // MPRIS names no session as the current one.
    std::optional<QString> CurrentAppId() override { return std::nullopt; }

    void OpenApp(MediaSession& session) override
    {
        for (const auto& known : sessions_)
            if (known.get() == &session) {
                known->Raise();
                return;
            }
        throw Error("the player went away");
    }

private slots:
    /// The players can no longer be reached: none is followed from now on, rather than the last one's track
    /// standing still.
    void OnBusLost()
    {
        Log::Info("media: the session bus went away; players are no longer followed");
        for (const auto& session : sessions_)
            session->SetGone();
        sessions_.clear();
        emit SessionsChanged();
    }

    void OnNameOwnerChanged(const QString& name, const QString&, const QString& owner)
    {
        if (!name.startsWith(Prefix))
            return;
        Remove(name);
        if (!owner.isEmpty())
            Add(name);
    }

private:
    void Add(const QString& name)
    {
        auto session = std::make_shared<MprisSession>(bus_, name);
        sessions_.push_back(session);
        session->Load([this, weak = std::weak_ptr(session)] {
            if (auto loaded = weak.lock(); loaded && loaded->Ready())
                emit SessionsChanged();
        });
    }

    void Remove(const QString& name)
    {
        const auto gone = std::find_if(sessions_.begin(), sessions_.end(),
                                       [&](const auto& session) { return session->BusName() == name; });
        if (gone == sessions_.end())
            return;
        (*gone)->SetGone();
        sessions_.erase(gone);
        emit SessionsChanged();
    }

    QDBusConnection bus_;
    std::vector<std::shared_ptr<MprisSession>> sessions_;
};

} // namespace

void MediaSessionManager::Request(std::function<void(std::unique_ptr<MediaSessionManager>, QString)> done)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        QTimer::singleShot(0, [done = std::move(done)] { done(nullptr, QStringLiteral("no session bus")); });
        return;
    }
    auto manager = std::make_unique<MprisManager>(bus);
    MprisManager* raw = manager.get();
    auto holder = std::make_shared<std::unique_ptr<MprisManager>>(std::move(manager));
    raw->List([holder, done = std::move(done)]() mutable {
        if (*holder)
            done(std::move(*holder), {});
    });
}

} // namespace VorleQuib

#include "MediaSessionsLinux.moc"
