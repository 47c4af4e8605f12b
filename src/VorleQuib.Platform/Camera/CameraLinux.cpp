#include "VorleQuib.Platform/Camera/Camera.h"

#include <QDir>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <linux/videodev2.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace VorleQuib::Camera {

namespace {

std::runtime_error SystemError(const char* what)
{
    return std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

int Control(int fd, unsigned long request, void* argument)
{
    int result = 0;
    do {
        result = ::ioctl(fd, request, argument);
    } while (result < 0 && errno == EINTR);
    return result;
}

bool CapturesVideo(const v4l2_capability& capability)
{
    const std::uint32_t caps = (capability.capabilities & V4L2_CAP_DEVICE_CAPS) != 0 ? capability.device_caps
                                                                                     : capability.capabilities;
    return (caps & V4L2_CAP_VIDEO_CAPTURE) != 0 && (caps & V4L2_CAP_STREAMING) != 0;
}

QImage FromYuyv(const unsigned char* data, int width, int height, int stride)
{
    QImage image(width, height, QImage::Format_RGB32);
    const auto clamp = [](int value) { return value < 0 ? 0 : value > 255 ? 255 : value; };
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = data + std::ptrdiff_t(y) * stride;
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x + 1 < width; x += 2) {
            const int u = row[x * 2 + 1] - 128;
            const int v = row[x * 2 + 3] - 128;
            for (int half = 0; half < 2; ++half) {
                const int c = (row[(x + half) * 2] - 16) * 298;
                out[x + half] = qRgb(clamp((c + 409 * v + 128) >> 8), clamp((c - 100 * u - 208 * v + 128) >> 8),
                                     clamp((c + 516 * u + 128) >> 8));
            }
        }
    }
    return image;
}

/// A camera opened through the kernel's video interface, streaming from mapped buffers on a thread of its own.
class KernelCapture : public Capture {
public:
    KernelCapture(int fd, Sharing sharing) : fd_(fd)
    {
        if (sharing == Sharing::ExclusiveControl) {
            auto priority = V4L2_PRIORITY_RECORD;
            if (Control(fd_, VIDIOC_S_PRIORITY, &priority) < 0)
                throw SystemError("cannot take control of the camera");
        }
    }
    ~KernelCapture() override
    {
        StopPreview();
        ::close(fd_);
    }

    std::vector<FrameSource> Sources() const override { return {{FrameKind::Color, StreamType::VideoPreview}}; }

    void StartPreview(int, std::function<void(const QImage&)> frame,
                      std::function<void(const QString&)> failed) override
    {
        v4l2_format format{};
        format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        format.fmt.pix.width = 640;
        format.fmt.pix.height = 480;
        format.fmt.pix.pixelformat = V4L2_PIX_FMT_MJPEG;
        format.fmt.pix.field = V4L2_FIELD_ANY;
        if (Control(fd_, VIDIOC_S_FMT, &format) < 0 || format.fmt.pix.pixelformat != V4L2_PIX_FMT_MJPEG) {
            format.fmt.pix.pixelformat = V4L2_PIX_FMT_YUYV;
            if (Control(fd_, VIDIOC_S_FMT, &format) < 0)
                throw SystemError("cannot set the picture format");
            if (format.fmt.pix.pixelformat != V4L2_PIX_FMT_YUYV)
                throw std::runtime_error("the camera offers no picture format that can be shown");
        }
        width_ = int(format.fmt.pix.width);
        height_ = int(format.fmt.pix.height);
        stride_ = int(format.fmt.pix.bytesperline);
        jpeg_ = format.fmt.pix.pixelformat == V4L2_PIX_FMT_MJPEG;

        v4l2_requestbuffers request{};
        request.count = 4;
        request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        request.memory = V4L2_MEMORY_MMAP;
        if (Control(fd_, VIDIOC_REQBUFS, &request) < 0)
            throw SystemError("cannot get picture buffers");
        for (std::uint32_t index = 0; index < request.count; ++index) {
            v4l2_buffer buffer{};
            buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            buffer.memory = V4L2_MEMORY_MMAP;
            buffer.index = index;
            if (Control(fd_, VIDIOC_QUERYBUF, &buffer) < 0)
                throw SystemError("cannot map a picture buffer");
            void* start =
                ::mmap(nullptr, buffer.length, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, buffer.m.offset);
            if (start == MAP_FAILED)
                throw SystemError("cannot map a picture buffer");
            buffers_.push_back({start, buffer.length});
            if (Control(fd_, VIDIOC_QBUF, &buffer) < 0)
                throw SystemError("cannot queue a picture buffer");
        }
        auto type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        if (Control(fd_, VIDIOC_STREAMON, &type) < 0)
            throw SystemError("cannot start the camera");
        streaming_ = true;
        running_ = true;
        reader_ =
            std::thread([this, frame = std::move(frame), failed = std::move(failed)] { Read(frame, failed); });
    }

    void StopPreview() override
    {
        running_ = false;
        if (reader_.joinable())
            reader_.join();
        if (streaming_) {
            auto type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            Control(fd_, VIDIOC_STREAMOFF, &type);
            streaming_ = false;
        }
        for (const auto& [start, length] : buffers_)
            ::munmap(start, length);
        buffers_.clear();
    }

    void Close() override
    {
        StopPreview();
        if (fd_ >= 0 && ::close(std::exchange(fd_, -1)) < 0)
            throw SystemError("cannot close the camera");
    }

private:
    void Read(const std::function<void(const QImage&)>& frame,
              const std::function<void(const QString&)>& failed)
    {
        while (running_) {
            pollfd ready{fd_, POLLIN, 0};
            const int polled = ::poll(&ready, 1, 100);
            if (polled == 0 || (polled < 0 && errno == EINTR))
                continue;
            v4l2_buffer buffer{};
            buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            buffer.memory = V4L2_MEMORY_MMAP;
            if (polled < 0 || (ready.revents & POLLERR) != 0 || Control(fd_, VIDIOC_DQBUF, &buffer) < 0) {
                if (errno == EAGAIN)
                    continue;
                failed(QString::fromLocal8Bit(std::strerror(errno)));
                return;
            }
            const auto* data = static_cast<const unsigned char*>(buffers_[buffer.index].first);
            const QImage image = jpeg_ ? QImage::fromData(data, int(buffer.bytesused), "JPEG")
                                       : FromYuyv(data, width_, height_, stride_);
            if (!image.isNull())
                frame(image);
            if (Control(fd_, VIDIOC_QBUF, &buffer) < 0) {
                failed(QString::fromLocal8Bit(std::strerror(errno)));
                return;
            }
        }
    }

    int fd_;
    int width_ = 0;
    int height_ = 0;
    int stride_ = 0;
    bool jpeg_ = false;
    bool streaming_ = false;
    std::atomic<bool> running_ = false;
    std::vector<std::pair<void*, std::size_t>> buffers_;
    std::thread reader_;
};

class KernelCameras : public Cameras {
public:
    std::vector<Device> Devices() override
    {
        std::vector<Device> devices;
        const QDir folder(QStringLiteral("/dev"));
        QStringList names = folder.entryList({QStringLiteral("video*")}, QDir::System);
        std::sort(names.begin(), names.end(),
                  [](const QString& a, const QString& b) { return a.mid(5).toInt() < b.mid(5).toInt(); });
        for (const QString& name : names) {
            const QString path = folder.filePath(name);
            const int fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0)
                continue;
            v4l2_capability capability{};
            if (Control(fd, VIDIOC_QUERYCAP, &capability) == 0 && CapturesVideo(capability))
                devices.push_back({path, QString::fromUtf8(reinterpret_cast<const char*>(capability.card))});
            ::close(fd);
        }
        return devices;
    }

    bool AccessGranted() override { return true; }

    std::unique_ptr<Capture> Open(const QString& id, Sharing sharing) override
    {
        const int fd = ::open(id.toLocal8Bit().constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            if (errno == EACCES || errno == EPERM)
                throw AccessDenied(std::strerror(errno));
            throw SystemError("cannot open the camera");
        }
        v4l2_capability capability{};
        if (Control(fd, VIDIOC_QUERYCAP, &capability) < 0 || !CapturesVideo(capability)) {
            ::close(fd);
            throw std::runtime_error("not a camera");
        }
        try {
            return std::make_unique<KernelCapture>(fd, sharing);
        } catch (...) {
            ::close(fd);
            throw;
        }
    }
};

} // namespace

std::shared_ptr<Cameras> SystemCameras()
{
    static const auto cameras = std::make_shared<KernelCameras>();
    return cameras;
}

} // namespace VorleQuib::Camera
