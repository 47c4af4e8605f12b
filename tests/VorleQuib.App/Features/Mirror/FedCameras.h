/*
 * Stands in for the camera platform, so that a test decides which devices are listed, whether an
 * open succeeds and which frames arrive. Open records the request, waits at the gate if there is
 * one, and then throws or hands out a capture that counts into the shared log. The capture keeps
 * the callbacks from StartPreview for the test to call. Counters and `Last` are atomic, and
 * requests are recorded under a lock, so opens can come from other threads.
 */
#pragma once

#include "VorleQuib.Platform/Camera/Camera.h"
#include "support/Support.h"

#include <atomic>
#include <mutex>

namespace VorleQuib::Testing {

struct CaptureLog {
    std::atomic<int> Opened = 0;
    std::atomic<int> Closed = 0;
    std::atomic<int> Previews = 0;
};

/// A camera fed by the test: frames and failures are pushed through the callbacks it was handed.
class FedCapture : public Camera::Capture {
public:
    FedCapture(CaptureLog& log, std::vector<Camera::FrameSource> sources)
        : log_(log), sources_(std::move(sources))
    {
        ++log_.Opened;
    }
    ~FedCapture() override
    {
        // A capture that is destroyed without Close still counts as closed, and one that was
        // closed is not counted again here.
        if (!closed_)
            ++log_.Closed;
    }

    std::vector<Camera::FrameSource> Sources() const override { return sources_; }
    void StartPreview(int index, std::function<void(const QImage&)> frame,
                      std::function<void(const QString&)> failed) override
    {
        Source = index;
        Frame = std::move(frame);
        Failed = std::move(failed);
        ++log_.Previews;
    }
    void StopPreview() override
    {
        if (StopThrows)
            throw std::runtime_error("preview would not stop");
    }
    void Close() override
    {
        closed_ = true;
        ++log_.Closed;
    }

    int Source = -1;
    bool StopThrows = false;
    std::function<void(const QImage&)> Frame;
    std::function<void(const QString&)> Failed;

private:
    // Belongs to whoever made the capture and must outlive it, because even the destructor writes
    // to it.
    CaptureLog& log_;
    std::vector<Camera::FrameSource> sources_;
    bool closed_ = false;
};

class FedCameras : public Camera::Cameras {
public:
    std::vector<Camera::Device> Devices() override
    {
        if (ListThrows)
            throw std::runtime_error("no bus");
        return List;
    }
    bool AccessGranted() override { return Granted; }
    std::unique_ptr<Camera::Capture> Open(const QString& id, Camera::Sharing sharing) override
    {
        {
            // Held for the recording only and released before the gate, so an open that waits
            // there does not keep others from being recorded.
            const std::scoped_lock lock(lock_);
            Opens.push_back({id, sharing});
        }
        // The switches below are read after the gate, so a held open goes by the values they have
        // when it is let through.
        if (Gate)
            Gate->Wait();
        if (Refuse)
            throw Camera::AccessDenied("refused");
        // Only a shared open fails here. An open with any other sharing still succeeds, so a test
        // can follow what a caller does after the refusal.
        if (sharing == Camera::Sharing::SharedReadOnly && SharedFails)
            throw std::runtime_error("held by another program");
        auto capture = std::make_unique<FedCapture>(Log, Sources);
        // Borrowed: the caller owns the capture, so the pointer is good only until the caller
        // destroys it, and the next successful open replaces it.
        Last = capture.get();
        return capture;
    }

    std::vector<Camera::Device> List = {{"cam-a", "Front"}, {"cam-b", "Desk"}};
    std::vector<Camera::FrameSource> Sources = {{Camera::FrameKind::Color, Camera::StreamType::VideoPreview}};
    bool ListThrows = false;
    bool Granted = true;
    bool Refuse = false;
    bool SharedFails = false;
    std::shared_ptr<ThreadSignal> Gate;
    std::vector<std::pair<QString, Camera::Sharing>> Opens;
    std::atomic<FedCapture*> Last = nullptr;
    CaptureLog Log;

private:
    std::mutex lock_;
};

} // namespace VorleQuib::Testing
