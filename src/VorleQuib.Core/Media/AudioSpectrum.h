#pragma once

#include <array>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

namespace VorleQuib {

/// The last mono samples of what the speakers play: the capture thread appends, the UI thread reads. One lock
/// guards everything.
class AudioSpectrumSampleStore {
public:
    explicit AudioSpectrumSampleStore(int capacity = 2048) : ring_(std::size_t(capacity)) {}

    /// Interleaved samples; whole frames become the average of their channels, a partial last frame is dropped.
    void Append(std::span<const float> samples, int channels, double sampleRate);
    /// The last `capacity` samples, oldest first; false until the ring is full.
    bool TryGetLatestWindow(std::span<float> destination, double& sampleRate) const;
    std::int64_t AppendedFrames() const;
    void Reset();

private:
    mutable std::mutex lock_;
    std::vector<float> ring_;
    std::size_t write_ = 0;
    std::size_t filled_ = 0;
    std::int64_t appended_ = 0;
    double sampleRate_ = 0;
};

using SpectrumLevels = std::array<double, 6>;

/// Six level bands (55 Hz to 16 kHz) of a windowed 2048-point transform, in 0..1 from -68 to -12 dB. Made once;
/// not for concurrent calls.
class AudioSpectrumDsp {
public:
    static constexpr int Size = 2048;

    AudioSpectrumDsp();

    SpectrumLevels Levels(std::span<const float> samples, double sampleRate);
    /// Rises by 0.68 of the gap, falls by 0.18.
    static SpectrumLevels Smoothed(const SpectrumLevels& previous, const SpectrumLevels& next);
    static bool IsSilent(std::span<const double> levels);
    /// The levels spread over `count` bars, each the loudest of its group.
    static std::vector<double> Grouped(std::span<const double> levels, int count);
    /// In-place radix-2 forward transform of arrays whose length is a power of two.
    static void Transform(std::span<double> real, std::span<double> imaginary);

private:
    std::vector<double> window_;
    std::vector<double> real_;
    std::vector<double> imaginary_;
};

/// Three bars that follow the levels while music plays, dance idly without them, and rest at 2 DIP when it
/// stops.
class MiniSpectrograph {
public:
    /// A whole number at least `minimum` and below `maximum`.
    using Random = std::function<int(int minimum, int maximum)>;

    explicit MiniSpectrograph(Random random = {});

    /// `steps` of 1/60 s, at least 1 and at most 6.
    void Step(bool playing, int steps, const std::optional<std::vector<double>>& levels = std::nullopt);
    double Height(int bar) const { return heights_[std::size_t(bar)]; }
    bool IsResting() const { return resting_; }

private:
    Random random_;
    std::array<double, 3> heights_{2, 2, 2};
    std::array<double, 3> targets_{2, 2, 2};
    bool resting_ = true;
};

} // namespace VorleQuib
