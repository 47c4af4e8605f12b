#pragma once

#include "VorleQuib.Platform/Audio/Audio.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace VorleQuib {

/// What a stream's thread and its owner share. The back end's loop hands samples through it.
class StreamControl {
public:
    bool Stopping() const { return stop_.load(std::memory_order_acquire); }

    /// Hands captured samples to the owner unless the stream is stopping.
    void Deliver(std::span<const float> samples);
    /// Asks the owner to fill `samples`; silence once the stream is stopping.
    void Fill(std::span<float> samples);

private:
    friend class StreamThread;

    std::atomic<bool> stop_ = false;
    // Held while a handler runs, so that Dispose on another thread can wait out the last call.
    std::mutex gate_;
    bool abandoned_ = false;
    SamplesHandler data_;
    RenderHandler render_;
    EndedHandler ended_;

    std::mutex doneMutex_;
    std::condition_variable doneChanged_;
    bool done_ = false;
};

/// The loop of a back end, with the system's objects of one stream. The thread keeps it until its loop has
/// returned, so the objects are released by whichever of the thread and the owner lets go last.
class StreamEngine {
public:
    virtual ~StreamEngine() = default;

    /// Moves samples until `control.Stopping()`, then returns; throws what ended it otherwise.
    virtual void Run(StreamControl& control) = 0;

    /// Makes a waiting Run look at the stop flag soon. Called from the owner's thread.
    virtual void Wake() {}
};

/// The one thread of a stream, and the one way it ends.
class StreamThread {
public:
    /// `name` is the thread's full name: "VorleQuib loopback". `audited` threads register with the work audit.
    /// `endedText` stands in for the failure when the loop returns without being asked to stop.
    StreamThread(QString name, bool audited, QString endedText, std::shared_ptr<StreamEngine> engine);
    ~StreamThread();

    void OnData(SamplesHandler handler) { control_->data_ = std::move(handler); }
    void OnRender(RenderHandler handler) { control_->render_ = std::move(handler); }
    void OnEnded(EndedHandler handler) { control_->ended_ = std::move(handler); }

    void Start();
    void Dispose();

    static constexpr auto JoinTimeout = std::chrono::seconds(2);

private:
    QString name_;
    bool audited_;
    QString endedText_;
    std::shared_ptr<StreamControl> control_ = std::make_shared<StreamControl>();
    std::shared_ptr<StreamEngine> engine_;
    std::thread thread_;
    std::atomic<bool> disposed_ = false;
};

} // namespace VorleQuib
