#pragma once

#include "VorleQuib.Core/Basics/Timer.h"
#include "VorleQuib.Core/Chat/MessageModel.h"

#include <QObject>

#include <memory>
#include <optional>
#include <vector>

namespace VorleQuib {

class SoundFilePlayer;
struct DecodedSound;

/// Plays received voice notes through the sound-file player. The system's decoders cannot read Ogg Opus, so
/// each such note is decoded once into a WAV file beside it, which is played from then on; other notes are
/// played as they are. Driven on the UI thread.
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
    void Tick();
    void Start(DecodedSound sound, std::uint64_t generation);

    std::optional<QString> currentPath_;
    bool playing_ = false;
    double progress_ = 0;
    Seconds position_{};
    std::uint64_t generation_ = 0;
    std::unique_ptr<SoundFilePlayer> player_;
    Timer progressTimer_;
};

} // namespace VorleQuib
