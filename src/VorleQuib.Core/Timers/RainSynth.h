#pragma once

#include <atomic>
#include <cstdint>
#include <span>

namespace VorleQuib {

/// Soft, endless rain made from filtered noise: pink-noise body, low rumble and short drops on each side, with
/// slow gusts. It fades in and out over 1.4 s toward TargetLevel. Render runs on the audio thread; TargetLevel
/// is the one value another thread writes. The same seeds give the same rain each time.
class RainSynth {
public:
    explicit RainSynth(float sampleRate = 48000);

    /// Interleaved left and right; an odd last sample is left as it is.
    void Render(std::span<float> samples);

    /// 1 while rain plays, 0 while it fades out.
    std::atomic<float> TargetLevel{0};
    float Level() const { return level_; }
    float Intensity() const { return intensity_; }

    struct XorShift {
        std::uint64_t State;
        std::uint64_t NextBits();
        /// In [0, 1), with 24 random bits.
        float Unit();
    };

    struct Channel {
        explicit Channel(std::uint64_t seed) : Noise{seed == 0 ? 0x12345678u : seed} {}
        float Next(float sampleRate, float intensity);

        XorShift Noise;
        float Pink0 = 0, Pink1 = 0, Pink2 = 0;
        float Body = 0, HighPass = 0, PreviousBody = 0;
        float Rumble = 0;
        float DropLevel = 0, DropDecay = 0.99f, DropState = 0, DropSmoothing = 0.3f;
    };

private:
    float sampleRate_;
    float levelStep_;
    float level_ = 0;
    float intensity_ = 0.8f;
    float intensityTarget_ = 0.8f;
    std::int32_t intensityCountdown_ = 0;
    XorShift gusts_{0x9e3779b97f4a7c15ull};
    Channel left_{0xa1b2c3d4u};
    Channel right_{0x5e6f7081u};
};

} // namespace VorleQuib
