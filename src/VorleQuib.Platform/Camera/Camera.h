#pragma once

#include <QImage>
#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace VorleQuib::Camera {

struct Device {
    /// The system's identifier of the device.
    QString Id;
    QString Name;

    bool operator==(const Device&) const = default;
};

/// How a camera is opened: beside another program that holds it, or with sole control.
enum class Sharing { SharedReadOnly = 0, ExclusiveControl = 1 };

enum class FrameKind { Color = 0, Infrared = 1, Depth = 2, Other = 3 };
enum class StreamType { VideoPreview = 0, VideoRecord = 1, Photo = 2, Other = 3 };

/// One stream that an open camera offers.
struct FrameSource {
    FrameKind Kind = FrameKind::Color;
    StreamType Stream = StreamType::VideoPreview;
};

/// Thrown when the user or the system refuses the program the camera.
class AccessDenied : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// An open camera. Release it with Close (or by destroying it). Its calls may throw std::exception.
class Capture {
public:
    virtual ~Capture() = default;

    virtual std::vector<FrameSource> Sources() const = 0;
    /// Starts the pictures of source `index`: each comes to `frame` on a thread of the system, upright and
    /// unflipped. `failed` is called (on any thread) with a message when the running camera fails.
    virtual void StartPreview(int index, std::function<void(const QImage&)> frame,
                              std::function<void(const QString&)> failed) = 0;
    /// Stops the pictures; no `frame` call comes after it returns.
    virtual void StopPreview() = 0;
    /// Releases the device.
    virtual void Close() = 0;
};

/// The system's cameras. The calls block: make them on the pool.
class Cameras {
public:
    virtual ~Cameras() = default;

    /// The enabled video-capture devices, in the system's order. Throws when they cannot be listed.
    virtual std::vector<Device> Devices() = 0;
    /// Whether the program may use the camera. Throws when the system cannot say.
    virtual bool AccessGranted() = 0;
    /// Opens and readies a camera. Throws AccessDenied when access is refused, std::exception otherwise.
    virtual std::unique_ptr<Capture> Open(const QString& id, Sharing sharing) = 0;
};

/// The system's cameras, made once. Work on the pool holds a share, so that it may outlive its caller.
std::shared_ptr<Cameras> SystemCameras();

} // namespace VorleQuib::Camera
