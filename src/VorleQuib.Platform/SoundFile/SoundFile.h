#pragma once

#include "VorleQuib.Core/Basics/Timer.h"
#include "VorleQuib.Platform/Audio/Audio.h"
#include "VorleQuib.Platform/SoundFile/SoundDecoder.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace VorleQuib {

class SoundPlayback;

/// Reads a sound file whole: WAV by the program itself, MP3 and the other formats that the system knows by the
/// system's decoders (Media Foundation on Windows; mpg123, and Qt Multimedia in the multimedia plug-in, on
/// Linux). A mono file plays on both sides. Throws AudioError with the reason when the file cannot be opened,
/// holds no sound or lasts over MaxSoundSeconds.
DecodedSound DecodeSoundFile(const QString& path);

/// Reads a WAV file's bytes: integer PCM of 8, 16, 24 or 32 bits or 32-bit floats, of any number of channels
/// (the first two are kept). Throws AudioError naming `path` when the bytes are no such file.
DecodedSound ReadWave(const QByteArray& bytes, const QString& path);

/// The one player of sound files: alarms, previews, recordings and voice notes. It reads the file whole, then
/// plays it once or in a seamless loop on the default output device, on a thread of its own. A sound played
/// once closes its stream soon after its end. Made, stopped and destroyed on the UI thread; destroying it stops
/// the sound.
class SoundFilePlayer {
public:
    /// Starts at once, on a stream of that category. Throws AudioError when the file cannot be read or no
    /// output device plays it.
    SoundFilePlayer(const QString& path, bool loop, PlaybackCategory category = PlaybackCategory::Media);
    /// Plays a sound read before, once. `failed` is told, on a thread of the player, of a failure of the
    /// stream that ended the sound.
    SoundFilePlayer(DecodedSound sound, PlaybackCategory category,
                    std::function<void(std::exception_ptr)> failed);
    ~SoundFilePlayer();
    SoundFilePlayer(const SoundFilePlayer&) = delete;
    SoundFilePlayer& operator=(const SoundFilePlayer&) = delete;

    /// Ends the sound; harmless when it has ended.
    void Stop();
    /// Whether a sound played once has played to its end; never for a loop.
    bool Finished() const;
    /// Holds the sound where it is, or goes on from there; the stream stays open.
    void SetPaused(bool paused);
    /// How far it has played, and how long it lasts.
    Seconds Position() const;
    Seconds Length() const;
    /// Whether its stream is still open.
    bool Playing() const { return playing_; }

private:
    struct Source;
    std::shared_ptr<Source> source_;
    std::unique_ptr<SoundPlayback> playback_;
    bool playing_ = false;
    Timer ending_;

    void Begin(bool loop, PlaybackCategory category, std::function<void(std::exception_ptr)> failed);
    void WaitForEnd(Seconds delay);
};

} // namespace VorleQuib
