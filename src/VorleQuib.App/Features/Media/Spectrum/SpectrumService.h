#pragma once

#include "VorleQuib.Core/Media/AudioSpectrum.h"

#include <QObject>
#include <QTimer>

#include <memory>
#include <set>

namespace VorleQuib {

class LoopbackCapture;

/// The one spectrum of what the speakers play: captures the default output only while some view wants it and
/// publishes six smoothed level bands about 30 times a second. UI thread only; LevelsChanged is raised there.
class SpectrumService : public QObject {
    Q_OBJECT
public:
    static SpectrumService& Instance();

    SpectrumService();
    ~SpectrumService() override;

    /// The only way views start and stop the capture; it outlives its last owner by 1.5 s.
    void Update(const void* owner, bool wants);

    /// For quitting: ends the capture on the pool, where the program's last drain waits for it, and starts none
    /// after this.
    void Stop();

    const SpectrumLevels& Levels() const { return levels_; }
    /// Starting the loopback failed.
    bool Unavailable() const { return unavailable_; }
    bool IsCapturing() const { return capture_ != nullptr; }

signals:
    void LevelsChanged();

private:
    void StartCapture();
    void StopCapture();
    void OnCaptureStopped(LoopbackCapture* capture, const QString& failure, std::int64_t framesBefore);
    void PublishFrame();
    void DisposeLater(std::shared_ptr<LoopbackCapture> capture);

    std::shared_ptr<AudioSpectrumSampleStore> samples_ = std::make_shared<AudioSpectrumSampleStore>(2048);
    AudioSpectrumDsp dsp_;
    std::vector<float> window_ = std::vector<float>(2048);
    std::set<const void*> owners_;
    std::shared_ptr<LoopbackCapture> capture_;
    std::int64_t captureStartFrames_ = 0;
    QTimer frameTimer_;
    QTimer stopTimer_;
    SpectrumLevels levels_{};
    std::int64_t lastFrames_ = 0;
    int staleCount_ = 0;
    bool unavailable_ = false;
    bool stopped_ = false;
};

} // namespace VorleQuib
