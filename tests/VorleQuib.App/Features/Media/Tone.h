#pragma once

#include "VorleQuib.Platform/Audio/Audio.h"

#include <cmath>
#include <memory>
#include <numbers>

namespace VorleQuib::Testing {

/// A steady sine of `frequency` Hz at half scale on the desktop's own output, for the loopback to hear.
/// Started.
inline std::unique_ptr<SoundPlayback> PlayTone(double frequency)
{
    constexpr int Rate = 48000;
    auto phase = std::make_shared<double>(0);
    auto tone = std::make_unique<SoundPlayback>(Rate, [phase, frequency](std::span<float> samples) {
        for (std::size_t i = 0; i + 1 < samples.size(); i += 2) {
            samples[i] = samples[i + 1] = float(0.5 * std::sin(*phase));
            *phase = std::fmod(*phase + 2 * std::numbers::pi * frequency / Rate, 2 * std::numbers::pi);
        }
    });
    tone->Start();
    return tone;
}

} // namespace VorleQuib::Testing
