#pragma once

#include "VorleQuib.Core/Basics/Timer.h"
#include "VorleQuib.Platform/Audio/Audio.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace VorleQuib {

class SoundPlayback;

/// A short sound file read whole, as interleaved stereo floats (left first).
struct DecodedSound {
    std::int32_t SampleRate = 0;
    std::vector<float> Stereo;
};

/// Reads an MP3 file whole; a mono file plays on both sides. Throws AudioError with the reason when the file
/// cannot be opened or holds no sound.
DecodedSound DecodeSoundFile(const QString& path);

/// The one player of sound files: alarms, previews and recordings. It reads the file whole, then plays it once
/// or in a seamless loop on the default output device, on a thread of its own. A sound played once closes its
/// stream soon after its end. Made, stopped and destroyed on the UI thread; destroying it stops the sound.
class SoundFilePlayer {
public:
    /// Starts at once, on a stream of that category. Throws AudioError when the file cannot be read or no
    /// output device plays it.
    SoundFilePlayer(const QString& path, bool loop, PlaybackCategory category = PlaybackCategory::Media);
    ~SoundFilePlayer();
    SoundFilePlayer(const SoundFilePlayer&) = delete;
    SoundFilePlayer& operator=(const SoundFilePlayer&) = delete;

    /// Ends the sound; harmless when it has ended.
    void Stop();
    /// Whether a sound played once has played to its end; never for a loop.
    bool Finished() const;
    /// Whether its stream is still open.
    bool Playing() const { return playing_; }

private:
    struct Source;
    std::shared_ptr<Source> source_;
    std::unique_ptr<SoundPlayback> playback_;
    bool playing_ = false;
    Timer ending_;

    void WaitForEnd(Seconds delay);
};

} // namespace VorleQuib
