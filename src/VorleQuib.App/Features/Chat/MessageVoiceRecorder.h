#pragma once

#include "VorleQuib.Core/Basics/Timer.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace VorleQuib {

class MicrophoneCapture;

/// A recorded voice note, encoded and ready to send.
struct VoiceRecording {
    QString Path;
    /// 64 values from 0 to 100.
    std::vector<int> Levels;
    Seconds Duration{};

    bool operator==(const VoiceRecording&) const = default;
};

enum class RecordingStart { Started, Denied, Failed };

/// Records a voice note from the chosen microphone, with a meter of its loudness, and encodes it when it is
/// finished. Driven on the UI thread; the samples arrive on the microphone's own thread.
class MessageVoiceRecorder : public QObject {
    Q_OBJECT
public:
    static constexpr Seconds MaxDuration = 5min;
    static constexpr std::size_t MeterValues = 600;

    struct Sources {
        /// The chosen microphone's identifier; empty for the system's default.
        std::function<QString()> Microphone;
        std::function<bool()> Denied;
        /// Where finished notes are written.
        std::function<QString()> Folder;
    };

    explicit MessageVoiceRecorder(Sources sources);
    ~MessageVoiceRecorder() override;

    RecordingStart Start();
    void TogglePause();
    void Cancel();
    /// Hands over the encoded note, or nothing for one shorter than half a second or one that didn't encode.
    void Finish(std::function<void(std::optional<VoiceRecording>)> done);
    static void Delete(const VoiceRecording& recording);

    bool IsRecording() const { return recording_; }
    bool IsPaused() const { return paused_; }
    Seconds Duration() const;
    const std::vector<double>& Levels() const { return levels_; }

    /// Run when the recording reaches MaxDuration.
    std::function<void()> LimitReached;

    /// What the microphone's thread does with a block of samples.
    void Capture(std::span<const float> samples);
    /// What the meter does every 100 ms.
    void Tick();

signals:
    void Changed();

private:
    void StopMicrophone();

    Sources sources_;
    mutable std::mutex lock_;
    std::vector<float> samples_;
    std::shared_ptr<MicrophoneCapture> microphone_;
    Timer meter_;
    std::vector<double> levels_;
    bool recording_ = false;
    std::atomic<bool> paused_ = false;
};

} // namespace VorleQuib
