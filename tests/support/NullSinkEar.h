#pragma once

#include "VorleQuib.Platform/Audio/Audio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <span>

namespace VorleQuib::Testing {

/// Listens to the throw-away desktop's null sink, whose monitor hears everything played, and keeps the loudest
/// sample heard lately. Under Wine the sound driver lists the monitor among the capture endpoints; on Linux the
/// list leaves monitors out, and it is asked for by name.
class NullSinkEar {
public:
    NullSinkEar()
    {
        const auto inputs = AudioInputs();
        const auto monitor = std::ranges::find_if(
            inputs, [](const AudioInput& input) { return input.Name == "Monitor of Null"; });
        capture_ = std::make_unique<MicrophoneCapture>(
            48000, monitor != inputs.end() ? monitor->Id : QString("null.monitor"));
        EXPECT_EQ(capture_->DeviceName(), "Monitor of Null");
        capture_->OnData([this](std::span<const float> samples) { Add(samples); });
        capture_->Start();
    }
    ~NullSinkEar() { capture_->Dispose(); }
    NullSinkEar(const NullSinkEar&) = delete;
    NullSinkEar& operator=(const NullSinkEar&) = delete;

    float Loudest() const { return loudest_; }
    float Recent() const { return recent_; }
    void Forget() { loudest_ = 0; }

private:
    // On the capture's thread.
    void Add(std::span<const float> samples)
    {
        float peak = 0;
        for (float value : samples)
            peak = std::max(peak, std::abs(value));
        recent_ = peak;
        if (peak > loudest_)
            loudest_ = peak;
    }

    std::unique_ptr<MicrophoneCapture> capture_;
    std::atomic<float> loudest_ = 0;
    std::atomic<float> recent_ = 0;
};

} // namespace VorleQuib::Testing
