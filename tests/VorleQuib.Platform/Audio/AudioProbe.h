#pragma once

#include <QString>

#include <chrono>
#include <cmath>
#include <mutex>
#include <numbers>
#include <span>
#include <thread>
#include <vector>

/// A sine tone, made sample by sample.
class ToneSource {
public:
    ToneSource(int sampleRate, double frequency, double amplitude = 0.5)
        : step_(2 * std::numbers::pi * frequency / sampleRate), amplitude_(amplitude)
    {
    }

    void RenderStereo(std::span<float> samples)
    {
        for (std::size_t i = 0; i + 1 < samples.size(); i += 2)
            samples[i] = samples[i + 1] = Next();
    }

    float Next()
    {
        const double value = amplitude_ * std::sin(phase_);
        phase_ = std::fmod(phase_ + step_, 2 * std::numbers::pi);
        return float(value);
    }

private:
    double step_;
    double amplitude_;
    double phase_ = 0;
};

/// Keeps the last quarter second of the first channel of what a stream delivers, and tells whether a tone of a
/// frequency dominates it. Fed on a stream's thread, asked on the test's.
class ToneProbe {
public:
    ToneProbe(int sampleRate, int channels) : sampleRate_(sampleRate), channels_(channels) {}

    void Add(std::span<const float> samples)
    {
        const std::lock_guard lock(mutex_);
        for (std::size_t i = 0; i < samples.size(); i += std::size_t(channels_))
            window_.push_back(samples[i]);
        const std::size_t keep = std::size_t(sampleRate_ / 4);
        if (window_.size() > keep)
            window_.erase(window_.begin(), window_.end() - std::ptrdiff_t(keep));
    }

    /// The share of the window's energy at `frequency` (Goertzel), and its level.
    std::pair<double, double> Measure(double frequency) const
    {
        const std::lock_guard lock(mutex_);
        if (window_.size() < std::size_t(sampleRate_ / 4))
            return {0, 0};
        const double w = 2 * std::numbers::pi * frequency / sampleRate_;
        double s1 = 0, s2 = 0, energy = 0;
        for (float x : window_) {
            const double s = x + 2 * std::cos(w) * s1 - s2;
            s2 = s1;
            s1 = s;
            energy += double(x) * x;
        }
        const double power = s1 * s1 + s2 * s2 - 2 * std::cos(w) * s1 * s2;
        const double n = double(window_.size());
        const double rms = std::sqrt(energy / n);
        // A pure sine puts n/2 times its energy into its own bin.
        return {energy > 0 ? power / (energy * n / 2) : 0, rms};
    }

    bool WaitForTone(double frequency, std::chrono::seconds timeout) const
    {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < end) {
            const auto [share, rms] = Measure(frequency);
            if (share > 0.8 && rms > 0.1)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    QString Describe(double frequency) const
    {
        const auto [share, rms] = Measure(frequency);
        return QStringLiteral("share at the tone %1, level %2").arg(share).arg(rms);
    }

private:
    int sampleRate_;
    int channels_;
    mutable std::mutex mutex_;
    std::vector<float> window_;
};
