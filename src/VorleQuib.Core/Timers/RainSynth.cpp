/*
 * Produces interleaved stereo rain from seeded pseudo-random bits. Render moves one fade level and
 * one gust intensity a step per frame, then takes a sample from each channel. A channel filters
 * its own noise and carries its filter state from call to call, so the order of random draws is
 * part of the sound.
 */
#include "VorleQuib.Core/Timers/RainSynth.h"

#include <algorithm>

namespace VorleQuib {

std::uint64_t RainSynth::XorShift::NextBits()
{
    State ^= State << 13;
    State ^= State >> 7;
    State ^= State << 17;
    return State;
}

float RainSynth::XorShift::Unit()
{
    // The top 24 bits over 2^24 fit a float exactly, so the result cannot round up to 1.
    return float(NextBits() >> 40) * (1.0f / 16777216.0f);
}

float RainSynth::Channel::Next(float sampleRate, float intensity)
{
    const float w = Noise.Unit() * 2 - 1;
    Pink0 = 0.99765f * Pink0 + 0.099046f * w;
    Pink1 = 0.963f * Pink1 + 0.2965164f * w;
    Pink2 = 0.57f * Pink2 + 1.0526913f * w;
    Body += ((Pink0 + Pink1 + Pink2 + 0.1848f * w) * 0.2f - Body) * 0.45f;
    HighPass = Body - PreviousBody + 0.955f * HighPass;
    PreviousBody = Body;
    Rumble += (w - Rumble) * 0.004f;
    // At 48000 samples a second this starts about 55 drops a second per channel.
    if (Noise.Unit() < 55 / sampleRate) {
        const float u = Noise.Unit();
        // Cubing favours quiet drops, and the maximum keeps a louder one ringing.
        DropLevel = std::max(DropLevel, u * u * u * 0.55f + 0.08f);
        DropDecay = 1 - 1 / ((Noise.Unit() * 0.01f + 0.002f) * sampleRate);
        DropSmoothing = Noise.Unit() * 0.5f + 0.15f;
    }
    DropState += (w - DropState) * DropSmoothing;
    const float drop = DropState * DropLevel;
    DropLevel *= DropDecay;
    return (drop + HighPass * 0.55f + Rumble * 1.6f) * intensity * 0.5f;
}

RainSynth::RainSynth(float sampleRate) : sampleRate_(sampleRate), levelStep_(1 / (sampleRate * 1.4f)) {}

void RainSynth::Render(std::span<float> samples)
{
    const float target = TargetLevel.load(std::memory_order_relaxed);
    for (std::size_t i = 0; i + 1 < samples.size(); i += 2) {
        if (target > level_)
            level_ = std::min(level_ + levelStep_, target);
        else if (target < level_)
            level_ = std::max(level_ - levelStep_, target);
        if (intensityCountdown_ <= 0) {
            intensityTarget_ = gusts_.Unit() * 0.35f + 0.65f;
            intensityCountdown_ = std::int32_t((gusts_.Unit() * 2.5f + 1.5f) * sampleRate_);
        }
        --intensityCountdown_;
        intensity_ += (intensityTarget_ - intensity_) * 0.00002f;
        samples[i] = left_.Next(sampleRate_, intensity_) * level_;
        samples[i + 1] = right_.Next(sampleRate_, intensity_) * level_;
    }
}

} // namespace VorleQuib
