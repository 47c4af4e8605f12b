/*
 * Passes each call of the program's video interface on to the service made by the multimedia
 * plug-in. Players and the frame functions share that one service; pictures and failures come back
 * through callbacks that become the player's signals.
 */
#include "VorleQuib.Platform/Video/VideoPlayback.h"

#include "VorleQuib.Platform/Multimedia/MultimediaPlugin.h"
#include "VorleQuib.Platform/Video/VideoMedia.h"

#include <QPointer>

namespace VorleQuib {

namespace {

/// The plug-in's video service, made once; it lives as long as the process.
VideoMedia::Service& Media()
{
    // C++ initialises a local static once even when threads race here, as a pool thread reading a
    // length and the UI thread opening a player can. If Make throws, the next call tries again.
    static const std::unique_ptr<VideoMedia::Service> service =
        Multimedia::Plugin().Make<VideoMedia::Service>(VideoMedia::EntryName);
    return *service;
}

/// The plug-in's player behind the program's interface.
class LinuxVideoPlayer final : public VideoPlayer {
public:
    explicit LinuxVideoPlayer(const QString& path)
    {
        // The callbacks hold a QPointer rather than this, so one that arrives after the player is
        // gone finds null and emits nothing.
        const QPointer<LinuxVideoPlayer> self(this);
        VideoMedia::Callbacks callbacks;
        callbacks.Frame = [self](const QImage& frame) {
            if (self)
                emit self->FrameChanged(frame);
        };
        callbacks.Failed = [self](const QString& message) {
            if (self)
                emit self->Failed(message);
        };
        player_ = Media().Open(path, std::move(callbacks));
    }

    double Position() const override { return player_->Position(); }
    void Play() override { player_->Play(); }
    void Pause() override { player_->Pause(); }
    void SetPosition(double seconds) override { player_->SetPosition(seconds); }

private:
    std::unique_ptr<VideoMedia::Player> player_;
};

} // namespace

std::unique_ptr<VideoPlayer> VideoPlayer::Open(const QString& path)
{
    return std::make_unique<LinuxVideoPlayer>(path);
}

double VideoFrames::Duration(const QString& path)
{
    return Media().Duration(path);
}

void VideoFrames::Thumbnails(const QString& path, const std::vector<double>& times, QSize size,
                             std::stop_token stop, const std::function<void(QImage)>& picture)
{
    Media().Thumbnails(path, times, size, std::move(stop), picture);
}

} // namespace VorleQuib

#if defined(__SANITIZE_ADDRESS__)
// The media libraries keep what they made for the whole run.
extern "C" const char* __lsan_default_suppressions()
{
    // Each entry hides leaks whose stack contains a matching module or function name.
    return "leak:libglib-2.0.so\n"
           "leak:libgobject-2.0.so\n"
           "leak:libgstreamer-1.0.so\n"
           "leak:libpulse.so\n"
           "leak:QOpenGLContextPrivate::setCurrentContext\n";
}
#endif
