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
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>

#include <unistd.h>

namespace VorleQuib::Camera {

namespace {

using Multimedia::MediaThread;

// How long a camera may take to start before the attempt counts as failed.
constexpr std::chrono::seconds StartTimeout{10};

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
    QMediaCaptureSession Capture;
    QVideoSink Sink;
};

class MultimediaCapture : public Capture {
public:
    MultimediaCapture(QString id, std::unique_ptr<Session> session)
        : id_(std::move(id)), session_(std::move(session))
    {
    }
    ~MultimediaCapture() override
    {
        try {
            Close();
        } catch (const std::exception&) {
            // Destroying must not throw; a caller that cares closes first.
        }
    }

    std::vector<FrameSource> Sources() const override { return {{FrameKind::Color, StreamType::VideoPreview}}; }

    void StartPreview(int, std::function<void(const QImage&)> frame,
                      std::function<void(const QString&)> failed) override
    {
        if (!session_)
            throw std::runtime_error("the camera is closed");
        {
            std::lock_guard lock(mutex_);
            frame_ = std::move(frame);
            failed_ = std::move(failed);
            started_ = false;
            startError_.clear();
        }
        MediaThread::Run([this] {
            QCamera& camera = session_->Camera;
            QObject::connect(
                &session_->Sink, &QVideoSink::videoFrameChanged, &camera,
                [this](const QVideoFrame& picture) { Deliver(picture); }, Qt::DirectConnection);
            QObject::connect(&camera, &QCamera::activeChanged, &camera, [this](bool active) {
                if (active)
                    Started(QString());
            });
            QObject::connect(&camera, &QCamera::errorOccurred, &camera,
                             [this](QCamera::Error, const QString& message) { Failed(message); });
            camera.start();
        });

        std::unique_lock lock(mutex_);
        if (!starting_.wait_for(lock, StartTimeout, [this] { return started_; })) {
            lock.unlock();
            StopPreview();
            throw std::runtime_error("the camera did not start");
        }
        if (!startError_.isEmpty()) {
            const QString message = startError_;
            lock.unlock();
            StopPreview();
            CheckAccess(id_);
            throw std::runtime_error(message.toStdString());
        }
        running_ = true;
    }

    void StopPreview() override
    {
        {
            // Waits for a picture being delivered: none comes after this returns.
            std::lock_guard lock(mutex_);
            running_ = false;
            frame_ = nullptr;
            failed_ = nullptr;
        }
        if (!session_)
            return;
        MediaThread::Run([this] {
            QObject::disconnect(&session_->Sink, nullptr, &session_->Camera, nullptr);
            QObject::disconnect(&session_->Camera, nullptr, &session_->Camera, nullptr);
            session_->Camera.stop();
        });
    }

    void Close() override
    {
        StopPreview();
        if (std::unique_ptr<Session> session = std::move(session_))
            MediaThread::Run([&session] { session.reset(); });
    }

private:
    void Deliver(const QVideoFrame& picture)
    {
        std::lock_guard lock(mutex_);
        if (!running_ || !frame_)
            return;
        const QImage image = picture.toImage();
        if (!image.isNull())
            frame_(image);
    }

    void Started(const QString& error)
    {
        std::lock_guard lock(mutex_);
        if (started_)
            return;
        started_ = true;
        startError_ = error;
        starting_.notify_all();
    }

    void Failed(const QString& message)
    {
        const QString text = message.isEmpty() ? QStringLiteral("the camera failed") : message;
        std::function<void(const QString&)> failed;
        {
            std::lock_guard lock(mutex_);
            if (!started_) {
                started_ = true;
                startError_ = text;
                starting_.notify_all();
                return;
            }
            if (!running_)
                return;
            failed = failed_;
        }
        if (failed)
            failed(text);
    }

    QString id_;
    std::unique_ptr<Session> session_;
    std::mutex mutex_;
    std::condition_variable starting_;
    bool started_ = false;
    bool running_ = false;
    QString startError_;
    std::function<void(const QImage&)> frame_;
    std::function<void(const QString&)> failed_;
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
        return std::make_unique<MultimediaCapture>(id, std::move(session));
    }
};

} // namespace

} // namespace VorleQuib::Camera

/// The camera service's entry point, which the loader resolves by name.
extern "C" Q_DECL_EXPORT VorleQuib::Camera::Cameras* VorleQuibCameras()
{
    return new VorleQuib::Camera::MultimediaCameras;
}
