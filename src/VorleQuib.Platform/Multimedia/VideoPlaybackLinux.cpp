/*
 * Puts the program's video player and frame reader on top of the module that Multimedia::Load
 * returns. Playback calls go straight down to the module's player, while pictures and errors come
 * back through two callbacks that emit them as signals. Duration and thumbnails need no player
 * object and ask the module directly.
 */
#include "VorleQuib.Platform/Multimedia/VideoPlayback.h"

#include "VorleQuib.Platform/Multimedia/MultimediaLoader.h"

#include <QPointer>

namespace VorleQuib {

namespace {

/// The media part's player behind the program's interface.
class LinuxVideoPlayer final : public VideoPlayer {
public:
    explicit LinuxVideoPlayer(const QString& path)
    {
        // The callbacks hold this guard, not a bare pointer: it turns null when the player is
        // destroyed, so a later picture or error is dropped.
        const QPointer<LinuxVideoPlayer> self(this);
        Multimedia::VideoCallbacks callbacks;
        callbacks.Frame = [self](const QImage& frame) {
            if (self)
                emit self->FrameChanged(frame);
        };
        callbacks.Failed = [self](const QString& message) {
            if (self)
                emit self->Failed(message);
        };
        player_ = Multimedia::Load().OpenVideo(path, std::move(callbacks));
    }

    double Position() const override { return player_->Position(); }
    void Play() override { player_->Play(); }
    void Pause() override { player_->Pause(); }
    void SetPosition(double seconds) override { player_->SetPosition(seconds); }

private:
    std::unique_ptr<Multimedia::ModuleVideoPlayer> player_;
};

} // namespace

std::unique_ptr<VideoPlayer> VideoPlayer::Open(const QString& path)
{
    return std::make_unique<LinuxVideoPlayer>(path);
}

double VideoFrames::Duration(const QString& path)
{
    return Multimedia::Load().VideoDuration(path);
}

void VideoFrames::Thumbnails(const QString& path, const std::vector<double>& times, QSize size,
                             std::stop_token stop, const std::function<void(QImage)>& picture)
{
    Multimedia::Load().VideoThumbnails(path, times, size, std::move(stop), picture);
}

} // namespace VorleQuib
