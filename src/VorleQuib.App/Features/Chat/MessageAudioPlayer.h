#pragma once

#include "VorleQuib.Core/Basics/Timer.h"
#include "VorleQuib.Core/Chat/MessageModel.h"

#include <QObject>

#include <memory>
#include <optional>
#include <vector>

namespace VorleQuib {

class SoundPlayback;

/// Plays received voice notes. The system cannot play Ogg Opus, so each note is decoded once into a WAV file
/// beside it, which is played from then on. Driven on the UI thread.
class MessageAudioPlayer : public QObject {
    Q_OBJECT
public:
    MessageAudioPlayer();
    ~MessageAudioPlayer() override;

    /// Pauses or resumes the current note, or plays another from its start.
    void Toggle(const MessageAudio& audio);
    void Play(const MessageAudio& audio);
    void Stop();

    const std::optional<QString>& CurrentPath() const { return currentPath_; }
    bool IsPlaying() const { return playing_; }
    /// The played part of the current note, 0 to 1.
    double Progress() const { return progress_; }
    Seconds Position() const { return position_; }

    /// The file to play for a note: the note itself when it is not Ogg, else its WAV, decoded when missing or
    /// older than the note. Nothing when the note is missing. Throws when it does not decode. One at a time
    /// across the program.
    static std::optional<QString> Playable(const QString& path);
    /// 16-bit mono PCM. Throws FileError.
    static void WriteWav(const QString& path, const std::vector<float>& samples, int sampleRate);

signals:
    void Changed();

private:
    struct Source;

    void Tick();
    void Start(const QString& file, std::uint64_t generation);

    std::optional<QString> currentPath_;
    bool playing_ = false;
    double progress_ = 0;
    Seconds position_{};
    std::uint64_t generation_ = 0;
    std::shared_ptr<Source> source_;
    std::unique_ptr<SoundPlayback> playback_;
    Timer progressTimer_;
};

} // namespace VorleQuib
