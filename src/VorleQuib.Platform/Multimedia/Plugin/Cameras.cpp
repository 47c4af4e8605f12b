// The system's cameras through Qt Multimedia: the Linux side of the camera interface.

#include "MediaThread.h"

#include "VorleQuib.Platform/Camera/Camera.h"

#include <QCamera>
#include <QCameraDevice>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>

#include <cerrno>
#include <cstring>
#include <mutex>

#include <unistd.h>

namespace VorleQuib::Camera {

namespace {

using Multimedia::MediaThread;

QCameraDevice Find(const QString& id)
{
    for (const QCameraDevice& device : QMediaDevices::videoInputs())
        if (QString::fromUtf8(device.id()) == id)
            return device;
    throw std::runtime_error("the camera is no longer connected");
}

/// Refuses a device whose node this user may not open. Qt Multimedia reports that as an ordinary failure.
void CheckAccess(const QString& id)
{
    if (!id.startsWith(QLatin1String("/dev/")))
        return;
    if (::access(id.toLocal8Bit().constData(), R_OK | W_OK) < 0 && (errno == EACCES || errno == EPERM))
        throw AccessDenied(std::strerror(errno));
}

/// The format to show: the smallest that is at least 640 pixels wide (the mirror is small), at the highest
/// rate; the widest when none is.
QCameraFormat ChooseFormat(const QCameraDevice& device)
{
    QCameraFormat chosen;
    const auto better = [](const QCameraFormat& a, const QCameraFormat& b) {
        const bool aWide = a.resolution().width() >= 640;
        const bool bWide = b.resolution().width() >= 640;
        if (aWide != bWide)
            return aWide;
        const qint64 aArea = qint64(a.resolution().width()) * a.resolution().height();
        const qint64 bArea = qint64(b.resolution().width()) * b.resolution().height();
        if (aArea != bArea)
            return aWide ? aArea < bArea : aArea > bArea;
        return a.maxFrameRate() > b.maxFrameRate();
    };
    for (const QCameraFormat& format : device.videoFormats())
        if (chosen.isNull() || better(format, chosen))
            chosen = format;
    return chosen;
}

/// The Qt objects of one open camera. They live on the media thread and are made and destroyed there.
struct Session {
    explicit Session(const QCameraDevice& device) : Camera(device)
    {
        Capture.setCamera(&Camera);
        Capture.setVideoSink(&Sink);
        const QCameraFormat format = ChooseFormat(device);
        if (!format.isNull())
            Camera.setCameraFormat(format);
    }

    QCamera Camera;
    QVideoSink Sink;
    // Last, so that it goes first: it holds the other two.
    QMediaCaptureSession Capture;
};

/// What the Qt objects' handlers share with the capture. The handlers may run after the capture is gone, until
/// the media thread has disconnected them.
class Feed {
public:
    void Start(std::function<void(const QImage&)> frame, std::function<void(const QString&)> failed)
    {
        std::lock_guard lock(mutex_);
        frame_ = std::move(frame);
        failed_ = std::move(failed);
    }

    /// Waits for a picture being handed out: none comes after this returns.
    void Stop()
    {
        std::lock_guard lock(mutex_);
        frame_ = nullptr;
        failed_ = nullptr;
    }

    void Deliver(const QVideoFrame& picture)
    {
        std::lock_guard lock(mutex_);
        if (!frame_)
            return;
        const QImage image = picture.toImage();
        if (!image.isNull())
            frame_(image);
    }

    void Fail(const QString& message)
    {
        std::function<void(const QString&)> failed;
        {
            std::lock_guard lock(mutex_);
            failed = std::exchange(failed_, nullptr);
        }
        if (failed)
            failed(message.isEmpty() ? QStringLiteral("the camera failed") : message);
    }

private:
    std::mutex mutex_;
    std::function<void(const QImage&)> frame_;
    std::function<void(const QString&)> failed_;
};

/// An open camera. Starting, stopping and releasing it are handed to the media thread without waiting, so that
/// the UI thread never waits for the device; they run there in the order they were asked for.
class MultimediaCapture : public Capture {
public:
    explicit MultimediaCapture(std::unique_ptr<Session> session) : session_(std::move(session)) {}
    ~MultimediaCapture() override { Close(); }

    std::vector<FrameSource> Sources() const override { return {{FrameKind::Color, StreamType::VideoPreview}}; }

    void StartPreview(int, std::function<void(const QImage&)> frame,
                      std::function<void(const QString&)> failed) override
    {
        if (!session_)
            throw std::runtime_error("the camera is closed");
        feed_->Start(std::move(frame), std::move(failed));
        MediaThread::Post([session = session_.get(), feed = feed_] {
            QCamera& camera = session->Camera;
            QObject::connect(
                &session->Sink, &QVideoSink::videoFrameChanged, &camera,
                [feed](const QVideoFrame& picture) { feed->Deliver(picture); }, Qt::DirectConnection);
            QObject::connect(&camera, &QCamera::errorOccurred, &camera,
                             [feed](QCamera::Error, const QString& message) { feed->Fail(message); });
            camera.start();
        });
    }

    void StopPreview() override
    {
        feed_->Stop();
        if (session_)
            MediaThread::Post([session = session_.get()] {
                QObject::disconnect(&session->Sink, nullptr, &session->Camera, nullptr);
                QObject::disconnect(&session->Camera, nullptr, &session->Camera, nullptr);
                session->Camera.stop();
            });
    }

    void Close() override
    {
        StopPreview();
        if (session_)
            MediaThread::Post(
                [session = std::shared_ptr<Session>(std::move(session_))]() mutable { session.reset(); });
    }

private:
    std::unique_ptr<Session> session_;
    std::shared_ptr<Feed> feed_ = std::make_shared<Feed>();
};

class MultimediaCameras : public Cameras {
public:
    std::vector<Device> Devices() override
    {
        return MediaThread::Run([] {
            std::vector<Device> devices;
            for (const QCameraDevice& device : QMediaDevices::videoInputs())
                devices.push_back({QString::fromUtf8(device.id()), device.description()});
            return devices;
        });
    }

    // The desktop has no per-program camera permission: a refusal shows when a device is opened.
    bool AccessGranted() override { return true; }

    std::unique_ptr<Capture> Open(const QString& id, Sharing) override
    {
        // Qt Multimedia opens every camera alike: it has no shared mode to ask for.
        CheckAccess(id);
        auto session = MediaThread::Run([&id] {
            auto made = std::make_unique<Session>(Find(id));
            if (made->Camera.error() != QCamera::NoError)
                throw std::runtime_error(made->Camera.errorString().toStdString());
            return made;
        });
        return std::make_unique<MultimediaCapture>(std::move(session));
    }
};

} // namespace

} // namespace VorleQuib::Camera

/// The camera service's entry point, which the loader resolves by name.
extern "C" Q_DECL_EXPORT VorleQuib::Camera::Cameras* VorleQuibCameras()
{
    return new VorleQuib::Camera::MultimediaCameras;
}
