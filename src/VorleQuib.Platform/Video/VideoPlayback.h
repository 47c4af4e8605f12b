#pragma once

#include "VorleQuib.Core/Basics/Errors.h"

#include <QImage>
#include <QObject>
#include <QSize>

#include <functional>
#include <memory>
#include <stop_token>
#include <vector>

namespace VorleQuib {

/// This system cannot play or decode video: its decoders or the program's media part are missing.
class VideoUnavailable : public Error {
public:
    using Error::Error;
};

/// One video file played with its sound, the picture delivered as images. Nothing plays until Play. Made,
/// used and destroyed on the UI thread; its signals arrive there.
class VideoPlayer : public QObject {
    Q_OBJECT
public:
    /// Throws VideoUnavailable when this system has no player; a file that cannot be played raises Failed.
    static std::unique_ptr<VideoPlayer> Open(const QString& path);

    /// Seconds from the start of the video.
    virtual double Position() const = 0;
    virtual void Play() = 0;
    virtual void Pause() = 0;
    /// Also while paused: the picture at that time follows.
    virtual void SetPosition(double seconds) = 0;

    /// Lets go of a player without waiting on this thread: it stops at once and is destroyed once its own
    /// threads have ended, so that a decoder stuck in a read holds no window.
    static void Release(std::unique_ptr<VideoPlayer> player)
    {
        if (player)
            player.release()->Retire();
    }

signals:
    /// The picture now showing, upright.
    void FrameChanged(const QImage& frame);
    void Failed(const QString& message);

protected:
    /// Stops, then deletes itself on a later turn; a back end whose threads may still run waits for them.
    virtual void Retire() { deleteLater(); }
};

/// Reading a video file without playing it. Blocking: call them on the pool. Both throw VideoUnavailable
/// without decoders, and Error when the file cannot be read.
namespace VideoFrames {

/// The untrimmed length in seconds.
double Duration(const QString& path);
/// The picture at the key frame nearest to each time, in order, scaled to cover `size`, each handed to
/// `picture` as it is decoded. Ends early when a stop is requested; a failure throws after the pictures
/// already handed over.
void Thumbnails(const QString& path, const std::vector<double>& times, QSize size, std::stop_token stop,
                const std::function<void(QImage)>& picture);

} // namespace VideoFrames

} // namespace VorleQuib
