#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <stop_token>
#include <vector>

// What the program's media part offers, between the program and that part, which is loaded on first use so
// that the program pays for its libraries only when something plays. Header only: both sides compile it.

namespace VorleQuib::Multimedia {

/// A playing video inside the media part. UI thread.
class ModuleVideoPlayer {
public:
    virtual ~ModuleVideoPlayer() = default;
    virtual double Position() const = 0;
    virtual void Play() = 0;
    virtual void Pause() = 0;
    virtual void SetPosition(double seconds) = 0;
};

/// Called on the UI thread.
struct VideoCallbacks {
    std::function<void(const QImage& frame)> Frame;
    std::function<void(const QString& message)> Failed;
};

class Module {
public:
    virtual ~Module() = default;

    virtual std::unique_ptr<ModuleVideoPlayer> OpenVideo(const QString& path, VideoCallbacks callbacks) = 0;
    /// Blocking, off the UI thread; they throw std::exception.
    virtual double VideoDuration(const QString& path) = 0;
    virtual void VideoThumbnails(const QString& path, const std::vector<double>& times, QSize size,
                                 std::stop_token stop, const std::function<void(QImage)>& picture) = 0;
};

/// The media part's one exported function; it returns a module that lives as long as the process.
using ModuleEntry = Module* (*)();
inline constexpr const char* EntryName = "VorleQuibMultimediaModule";
inline constexpr const char* LibraryName = "VorleQuibMultimedia";

} // namespace VorleQuib::Multimedia
