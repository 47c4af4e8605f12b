#include "VorleQuib.Platform/SoundFile/SoundFile.h"

#include "VorleQuib.Platform/Audio/Audio.h"

#include <algorithm>

namespace VorleQuib {

/// What the playback's thread reads: the samples never change once playing, the position is its own.
struct SoundFilePlayer::Source {
    DecodedSound Sound;
    bool Loop = false;
    std::size_t Position = 0;
    std::atomic<bool> Finished = false;

    void Render(std::span<float> out)
    {
        const std::vector<float>& samples = Sound.Stereo;
        std::size_t written = 0;
        while (written < out.size()) {
            if (Position >= samples.size()) {
                if (!Loop || samples.empty()) {
                    std::fill(out.begin() + std::ptrdiff_t(written), out.end(), 0.0f);
                    Finished = true;
                    return;
                }
                Position = 0;
            }
            const std::size_t count = std::min(out.size() - written, samples.size() - Position);
            std::copy_n(samples.begin() + std::ptrdiff_t(Position), count,
                        out.begin() + std::ptrdiff_t(written));
            Position += count;
            written += count;
        }
    }
};

SoundFilePlayer::SoundFilePlayer(const QString& path, bool loop, PlaybackCategory category)
    : source_(std::make_shared<Source>())
{
    source_->Sound = DecodeSoundFile(path);
    source_->Loop = loop;
    playback_ = std::make_unique<SoundPlayback>(
        source_->Sound.SampleRate, [source = source_](std::span<float> samples) { source->Render(samples); },
        category);
    playback_->Start();
    playing_ = true;
    if (!loop) {
        // The device still holds the end of the sound when the last samples are handed over.
        const Seconds length(double(source_->Sound.Stereo.size() / 2) / source_->Sound.SampleRate);
        WaitForEnd(length + Seconds(0.3));
    }
}

void SoundFilePlayer::WaitForEnd(Seconds delay)
{
    ending_.Start(delay, [this] {
        if (Finished())
            Stop();
        else
            WaitForEnd(Seconds(0.1));
    });
}

SoundFilePlayer::~SoundFilePlayer()
{
    Stop();
}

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
