/*
 * Runs one loopback capture for a set of owners and turns its samples into levels. Update adds or
 * removes an owner, then starts the capture or the linger timer. The capture's callback appends
 * blocks to the sample store; PublishFrame reads the latest window from it on each tick, smooths
 * the levels and raises LevelsChanged. A capture that ends by itself is reported to
 * OnCaptureStopped, which restarts it or marks the loopback unavailable.
 */
#include "VorleQuib.App/Features/Media/Spectrum/SpectrumService.h"

#include "VorleQuib.Core/Basics/Background.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Diagnostics/WorkAudit.h"
#include "VorleQuib.Platform/Audio/Audio.h"

#include <QPointer>

namespace VorleQuib {
namespace {

constexpr int FrameMs = 33;
constexpr int LingerMs = 1500;
// Ticks in a row without new samples before the input counts as silence: 4 at 33 ms, about 132 ms.
constexpr int StaleFrames = 4;

} // namespace

SpectrumService& SpectrumService::Instance()
{
    static SpectrumService* const instance = new SpectrumService();
    return *instance;
}

SpectrumService::SpectrumService()
{
    frameTimer_.setTimerType(Qt::PreciseTimer);
    frameTimer_.setInterval(FrameMs);
    connect(&frameTimer_, &QTimer::timeout, this, [this] { PublishFrame(); });
    stopTimer_.setSingleShot(true);
    stopTimer_.setInterval(LingerMs);
    connect(&stopTimer_, &QTimer::timeout, this, [this] {
        if (owners_.empty())
            StopCapture();
    });
}

SpectrumService::~SpectrumService()
{
    if (capture_)
        capture_->Dispose();
}

void SpectrumService::Update(const void* owner, bool wants)
{
    const bool hadOwners = !owners_.empty();
    if (wants)
        owners_.insert(owner);
    else
        owners_.erase(owner);
    if (!owners_.empty()) {
        stopTimer_.stop();
        // A loopback that could not start is tried again only when views come back after all had gone.
        if (!hadOwners)
            unavailable_ = false;
        StartCapture();
    } else {
        stopTimer_.start();
    }
}

void SpectrumService::Stop()
{
    // StartCapture tests this flag, so neither a later Update nor a queued stop notice can begin a
    // new capture.
    stopped_ = true;
    stopTimer_.stop();
    frameTimer_.stop();
    StopCapture();
}

void SpectrumService::StartCapture()
{
    if (stopped_)
        return;
    // Runs even when no capture can be started; PublishFrame stops the timer again once the levels
    // are silent.
    if (!frameTimer_.isActive())
        frameTimer_.start();
    if (capture_ || unavailable_)
        return;
    try {
        auto capture = std::make_shared<LoopbackCapture>();
        const int channels = capture->Format().Channels;
        const double rate = capture->Format().SampleRate;
        // The callback shares ownership of the store and does not touch the service, so blocks
        // that arrive during a background disposal still have a valid target.
        capture->OnData([store = samples_, channels, rate](std::span<const float> block) {
            store->Append(block, channels, rate);
        });
        samples_->Reset();
        // Taken before Start, so that any block this capture delivers moves the count past it.
        const std::int64_t framesBefore = samples_->AppendedFrames();
        QPointer<SpectrumService> self(this);
        // A raw pointer, because a shared one held in the capture's own callback would keep the
        // capture alive. It serves only for comparison and is not dereferenced.
        LoopbackCapture* raw = capture.get();
        capture->OnStopped([self, raw, framesBefore](std::exception_ptr failure) {
            QString message;
            if (failure) {
                try {
                    std::rethrow_exception(failure);
                } catch (const std::exception& error) {
                    message = QString::fromUtf8(error.what());
                } catch (...) {
                    message = QStringLiteral("unknown failure");
                }
            }
            // Queued, so OnCaptureStopped runs in a later turn of the event loop, after capture_
            // has been assigned below, even if the capture ends at once.
            QMetaObject::invokeMethod(
                self.data(),
                [self, raw, message, framesBefore] {
                    if (self)
                        self->OnCaptureStopped(raw, message, framesBefore);
                },
                Qt::QueuedConnection);
        });
        capture->Start();
        capture_ = std::move(capture);
        captureStartFrames_ = framesBefore;
        unavailable_ = false;
        Log::Info("spectrum: capture started ({0} channels, {1} Hz)", channels, qint64(rate));
    } catch (const std::exception& error) {
        unavailable_ = true;
        Log::Info("spectrum: cannot start loopback: {0}", error.what());
    }
}

void SpectrumService::OnCaptureStopped(LoopbackCapture* capture, const QString& failure,
                                       std::int64_t framesBefore)
{
    // A notice from a capture that StopCapture has already let go, or that has been replaced, must
    // not disturb the current one.
    if (capture != capture_.get())
        return;
    // Read before the Reset below, while the store still reflects the ended capture.
    const bool deliveredNothing = samples_->AppendedFrames() == framesBefore;
    Log::Info("spectrum: capture ended{0}; restarting",
              failure.isEmpty() ? QString() : QStringLiteral(": ") + failure);
    auto ended = std::move(capture_);
    samples_->Reset();
    DisposeLater(std::move(ended));
    // A capture that failed before it delivered anything would fail again at once: say so, and stop there.
    if (!failure.isEmpty() && deliveredNothing) {
        unavailable_ = true;
        Log::Info("spectrum: cannot start loopback: {0}", failure);
        return;
    }
    // During the linger time there may be no owner left; the capture then stays off until Update
    // brings one.
    if (!owners_.empty())
        StartCapture();
}

void SpectrumService::StopCapture()
{
    if (!capture_)
        return;
    // The frame timer keeps running here, so that the levels can fall smoothly to silence instead
    // of freezing.
    samples_->Reset();
    DisposeLater(std::exchange(capture_, nullptr));
}

void SpectrumService::DisposeLater(std::shared_ptr<LoopbackCapture> capture)
{
    // Disposing waits for the capture's thread; the UI thread never does.
    RunInBackground(
        *this, [capture = std::move(capture)] { capture->Dispose(); }, [] {},
        [](const std::exception& error) { Log::Info("spectrum: stop failed: {0}", error.what()); });
}

void SpectrumService::PublishFrame()
{
    const auto audit = WorkAudit::Time("spectrum");
    const std::int64_t frames = samples_->AppendedFrames();
    // With no new frames the count goes 1, 2, 3, 4; at 4 the window is no longer read and `raw`
    // stays zero, so old samples do not hold the bars up.
    staleCount_ = frames == lastFrames_ ? staleCount_ + 1 : 0;
    lastFrames_ = frames;
    SpectrumLevels raw{};
    double rate = 0;
    if (capture_ && staleCount_ < StaleFrames && samples_->TryGetLatestWindow(window_, rate))
        raw = dsp_.Levels(window_, rate);
    levels_ = AudioSpectrumDsp::Smoothed(levels_, raw);
    emit LevelsChanged();
    // While a capture exists the ticks go on through silence, since sound may return at any
    // moment.
    if (!capture_ && AudioSpectrumDsp::IsSilent(levels_))
        frameTimer_.stop();
}

} // namespace VorleQuib
