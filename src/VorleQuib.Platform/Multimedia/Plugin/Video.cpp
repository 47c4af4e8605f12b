#include "VorleQuib.Platform/Multimedia/Plugin/Video.h"

#include <QAudioOutput>
#include <QEventLoop>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

#include <dlfcn.h>
#include <link.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace VorleQuib::VideoMedia {

namespace {

constexpr int LoadPatienceMs = 20000;
constexpr int FramePatienceMs = 8000;

/// Qt unloads its media back end at exit, and the picture conversion its graphics driver, while objects they
/// made are still held; keeping every library that is loaded by then lets those go with the process instead.
/// The names are gathered first and the libraries kept afterwards: the walk holds the loader's list lock, which
/// a library being loaded on another thread (the player's back end, the graphics driver) takes while it holds
/// the loader's own lock, so opening from inside the walk could leave both threads waiting on each other.
void KeepLibrariesLoaded()
{
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* names) {
            if (info->dlpi_name && *info->dlpi_name)
                static_cast<std::vector<std::string>*>(names)->emplace_back(info->dlpi_name);
            return 0;
        },
        &names);
    for (const std::string& name : names)
        dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

std::runtime_error Failure(const QString& message)
{
    return std::runtime_error(message.toStdString());
}

class QtVideoPlayer final : public Player {
public:
    QtVideoPlayer(const QString& path, Callbacks callbacks) : callbacks_(std::move(callbacks))
    {
        player_.setAudioOutput(&audio_);
        player_.setVideoSink(&sink_);
        QObject::connect(&sink_, &QVideoSink::videoFrameChanged, &sink_, [this](const QVideoFrame& frame) {
            if (!frame.isValid() || !callbacks_.Frame)
                return;
            const QImage image = frame.toImage();
            if (!kept_) {
                kept_ = true;
                KeepLibrariesLoaded();
            }
            if (!image.isNull())
                callbacks_.Frame(image);
        });
        QObject::connect(&player_, &QMediaPlayer::errorOccurred, &player_,
                         [this](QMediaPlayer::Error, const QString& message) {
                             if (callbacks_.Failed)
                                 callbacks_.Failed(message);
                         });
        QObject::connect(&player_, &QMediaPlayer::mediaStatusChanged, &player_,
                         [this](QMediaPlayer::MediaStatus status) {
                             // The first picture shows before anything plays.
                             if (status == QMediaPlayer::LoadedMedia &&
                                 player_.playbackState() == QMediaPlayer::StoppedState)
                                 player_.pause();
                         });
        player_.setSource(QUrl::fromLocalFile(path));
    }

    ~QtVideoPlayer() override
    {
        QObject::disconnect(&sink_, nullptr, nullptr, nullptr);
        QObject::disconnect(&player_, nullptr, nullptr, nullptr);
        player_.stop();
    }

    double Position() const override
    {
        return pending_ >= 0 ? double(pending_) / 1000.0 : double(player_.position()) / 1000.0;
    }
    void Play() override
    {
        Seek();
        player_.play();
    }
    void Pause() override { player_.pause(); }
    /// A drag asks for many places in a row; only the last one still waiting is sought, on the next turn.
    void SetPosition(double seconds) override
    {
        const bool waiting = pending_ >= 0;
        pending_ = qint64(std::max(0.0, seconds) * 1000.0);
        if (!waiting)
            QTimer::singleShot(0, &player_, [this] { Seek(); });
    }

private:
    void Seek()
    {
        if (pending_ < 0)
            return;
        player_.setPosition(std::exchange(pending_, -1));
    }

    Callbacks callbacks_;
    bool kept_ = false;
    qint64 pending_ = -1;
    QMediaPlayer player_;
    QAudioOutput audio_;
    QVideoSink sink_;
};

/// A silent player on the calling thread, which has no event loop of its own: each wait runs one here.
class Probe {
public:
    explicit Probe(const QString& path)
    {
        player_.setVideoSink(&sink_);
        QObject::connect(&sink_, &QVideoSink::videoFrameChanged, &sink_, [this](const QVideoFrame& frame) {
            if (frame.isValid()) {
                frame_ = frame;
                loop_.quit();
            }
        });
        QObject::connect(&player_, &QMediaPlayer::mediaStatusChanged, &player_,
                         [this](QMediaPlayer::MediaStatus) { loop_.quit(); });
        QObject::connect(&player_, &QMediaPlayer::errorOccurred, &player_,
                         [this](QMediaPlayer::Error, const QString& message) {
                             error_ = message;
                             loop_.quit();
                         });
        player_.setSource(QUrl::fromLocalFile(path));
        Wait(LoadPatienceMs, [this] {
            return player_.mediaStatus() == QMediaPlayer::LoadedMedia || !error_.isEmpty() ||
                   player_.mediaStatus() == QMediaPlayer::InvalidMedia;
        });
        if (!error_.isEmpty())
            throw Failure(error_);
        if (player_.mediaStatus() != QMediaPlayer::LoadedMedia)
            throw Failure(QStringLiteral("the video did not load"));
    }

    double Duration() const { return double(player_.duration()) / 1000.0; }

    QImage FrameAt(double seconds)
    {
        frame_ = {};
        if (player_.playbackState() != QMediaPlayer::PausedState)
            player_.pause();
        player_.setPosition(qint64(std::max(0.0, seconds) * 1000.0));
        Wait(FramePatienceMs, [this] { return frame_.isValid() || !error_.isEmpty(); });
        if (!error_.isEmpty())
            throw Failure(error_);
        if (!frame_.isValid())
            throw Failure(QStringLiteral("no picture at %1 s").arg(seconds, 0, 'f', 2));
        QImage image = frame_.toImage();
        KeepLibrariesLoaded();
        return image;
    }

private:
    template <class Done>
    void Wait(int patienceMs, Done done)
    {
        QTimer patience;
        patience.setSingleShot(true);
        QObject::connect(&patience, &QTimer::timeout, &loop_, &QEventLoop::quit);
        patience.start(patienceMs);
        while (!done() && patience.isActive())
            loop_.exec();
    }

    QEventLoop loop_;
    QMediaPlayer player_;
    QVideoSink sink_;
    QVideoFrame frame_;
    QString error_;
};

} // namespace

std::unique_ptr<Player> OpenQtVideo(const QString& path, Callbacks callbacks)
{
    return std::make_unique<QtVideoPlayer>(path, std::move(callbacks));
}

double QtVideoDuration(const QString& path)
{
    return Probe(path).Duration();
}

void QtVideoThumbnails(const QString& path, const std::vector<double>& times, QSize size, std::stop_token stop,
                       const std::function<void(QImage)>& picture)
{
    Probe probe(path);
    for (const double time : times) {
        if (stop.stop_requested())
            return;
        picture(probe.FrameAt(time).scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));
    }
}

} // namespace VorleQuib::VideoMedia
