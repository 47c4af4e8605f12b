/*
 * Plays a decoded sound through a SoundPlayback whose callback fills stereo buffers from a shared
 * Source. Render advances Frame and sets Finished, while the player sets Paused and reads the
 * progress; these are atomics because the two sides run on different threads. Sound and Loop must
 * be set before the playback starts. For a sound played once, the timer ending_ closes the stream
 * after Finished is set.
 */
#include "VorleQuib.Platform/SoundFile/SoundFile.h"

#include "VorleQuib.Platform/Audio/Audio.h"

#include <algorithm>

namespace VorleQuib {

/// What the playback's thread reads: the samples never change once playing, the position is its own.
struct SoundFilePlayer::Source {
    DecodedSound Sound;
    bool Loop = false;
    std::atomic<std::size_t> Frame = 0;
    std::atomic<bool> Paused = false;
    std::atomic<bool> Finished = false;

    // Writes silence while paused or past the end. Frame is stored once per call, so Position
    // moves on by whole buffers.
    void Render(std::span<float> stereo)
    {
        const std::vector<float>& samples = Sound.Samples;
        const std::size_t channels = std::size_t(Sound.Channels);
        const std::size_t frames = Sound.Frames();
        std::size_t at = Frame;
        for (std::size_t out = 0; out + 1 < stereo.size(); out += 2) {
            // Wrapping within the buffer leaves no gap: in a loop of 100 frames, frame 99 is
            // followed directly by frame 0. An empty sound fails the last test and stays silent.
            if (at >= frames && Loop && frames > 0)
                at = 0;
            if (Paused || at >= frames) {
                stereo[out] = stereo[out + 1] = 0.0f;
                continue;
            }
            const float left = samples[at * channels];
            stereo[out] = left;
            stereo[out + 1] = channels > 1 ? samples[at * channels + 1] : left;
            ++at;
        }
        Frame = at;
        // Set when the last frame has been handed over, which is before it is heard.
        if (at >= frames && !Loop)
            Finished = true;
    }
};

SoundFilePlayer::SoundFilePlayer(const QString& path, bool loop, PlaybackCategory category)
    : source_(std::make_shared<Source>())
{
    source_->Sound = DecodeSoundFile(path);
    Begin(loop, category, nullptr);
}

SoundFilePlayer::SoundFilePlayer(DecodedSound sound, PlaybackCategory category,
                                 std::function<void(std::exception_ptr)> failed)
    : source_(std::make_shared<Source>())
{
    // Position and Length divide by the sample rate, and Render indexes by the channel count, so
    // neither may be zero.
    if (sound.SampleRate <= 0 || sound.Channels < 1 || sound.Frames() == 0)
        throw AudioError("no sound to play");
    source_->Sound = std::move(sound);
    Begin(false, category, std::move(failed));
}

void SoundFilePlayer::Begin(bool loop, PlaybackCategory category,
                            std::function<void(std::exception_ptr)> failed)
{
    source_->Loop = loop;
    // The callback holds its own reference to the source, so the samples live as long as it does.
    playback_ = std::make_unique<SoundPlayback>(
        source_->Sound.SampleRate, [source = source_](std::span<float> samples) { source->Render(samples); },
        category);
    if (failed)
        playback_->OnFailed(std::move(failed));
    playback_->Start();
    playing_ = true;
    if (!loop) {
        // The device still holds the end of the sound when the last samples are handed over.
        WaitForEnd(Length() + Seconds(0.3));
    }
}

// Starts itself again until the sound has finished. A sound of 2 seconds is first checked after
// 2.3; if it was paused meanwhile, it is checked again every 0.1 seconds and its stream stays
// open.
void SoundFilePlayer::WaitForEnd(Seconds delay)
{
    ending_.Start(delay, [this] {
        if (Finished())
            Stop();
        else
            WaitForEnd(Seconds(0.1));
    });
}

void SoundFilePlayer::SetPaused(bool paused)
{
    source_->Paused = paused;
}

Seconds SoundFilePlayer::Position() const
{
    return Seconds(double(source_->Frame) / source_->Sound.SampleRate);
}

Seconds SoundFilePlayer::Length() const
{
    return Seconds(double(source_->Sound.Frames()) / source_->Sound.SampleRate);
}

SoundFilePlayer::~SoundFilePlayer()
{
    Stop();
}

// Reached from the timer, the caller and the destructor, so it may run more than once. A sound
// stopped early does not become Finished here.
void SoundFilePlayer::Stop()
{
    ending_.Stop();
    if (playback_)
        playback_->Dispose();
    playing_ = false;
}

bool SoundFilePlayer::Finished() const
{
    return source_->Finished;
}

} // namespace VorleQuib
