/*
 * Turns captured audio into six band levels and moves three small bars. AudioSpectrumSampleStore
 * averages interleaved samples to mono in a ring, and its window has the shape that
 * AudioSpectrumDsp::Levels reads. Smoothed eases one set of levels into the next, Grouped spreads
 * levels over a number of bars, and MiniSpectrograph::Step accepts such a list or moves without
 * one. The store locks inside each method, while the transform reuses its work arrays from call to
 * call.
 */
#include "VorleQuib.Core/Media/AudioSpectrum.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace VorleQuib {
namespace {

// Neighbouring pairs bound one band each, so seven edges make the six entries of SpectrumLevels.
constexpr double BandEdges[] = {55, 160, 400, 1000, 2500, 6000, 16000};

double Unit(double value)
{
    return std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0;
}

} // namespace

void AudioSpectrumSampleStore::Append(std::span<const float> samples, int channels, double sampleRate)
{
    // Less than one whole frame changes nothing, not even the stored sample rate.
    if (channels <= 0 || samples.size() < std::size_t(channels))
        return;
    const std::scoped_lock lock(lock_);
    sampleRate_ = sampleRate;
    const std::size_t frames = samples.size() / std::size_t(channels);
    for (std::size_t frame = 0; frame < frames; ++frame) {
        double sum = 0;
        for (int channel = 0; channel < channels; ++channel)
            sum += samples[frame * std::size_t(channels) + std::size_t(channel)];
        double mono = sum / channels;
        // One channel that is not a number spoils the whole sum; such a frame is stored as silence
        // so that it still takes its place in time.
        if (!std::isfinite(mono))
            mono = 0;
        ring_[write_] = float(std::clamp(mono, -1.0, 1.0));
        write_ = (write_ + 1) % ring_.size();
        filled_ = std::min(filled_ + 1, ring_.size());
        ++appended_;
    }
}

bool AudioSpectrumSampleStore::TryGetLatestWindow(std::span<float> destination, double& sampleRate) const
{
    const std::scoped_lock lock(lock_);
    // Set even when the method returns false.
    sampleRate = sampleRate_;
    if (filled_ < ring_.size() || destination.size() < ring_.size())
        return false;
    // In a full ring the next write position holds the oldest sample. With 4 slots and write_ at
    // 1, the order copied is 1, 2, 3, 0.
    const auto middle = ring_.begin() + std::ptrdiff_t(write_);
    std::copy(middle, ring_.end(), destination.begin());
    std::copy(ring_.begin(), middle, destination.begin() + std::ptrdiff_t(ring_.size() - write_));
    return true;
}

std::int64_t AudioSpectrumSampleStore::AppendedFrames() const
{
    const std::scoped_lock lock(lock_);
    return appended_;
}

void AudioSpectrumSampleStore::Reset()
{
    const std::scoped_lock lock(lock_);
    std::fill(ring_.begin(), ring_.end(), 0.0f);
    // The count in appended_ is kept, so AppendedFrames goes on rising across a reset; the window
    // is refused until the ring has filled again.
    write_ = 0;
    filled_ = 0;
}

AudioSpectrumDsp::AudioSpectrumDsp() : window_(Size), real_(Size), imaginary_(Size)
{
    // Rises from 0 at the first sample to about 1.63 in the middle and falls again, which fades
    // the block's ends and limits leakage between bins.
    for (int i = 0; i < Size; ++i)
        window_[std::size_t(i)] = (1 - std::cos(2 * std::numbers::pi * i / Size)) * 0.816496580927726;
}

SpectrumLevels AudioSpectrumDsp::Levels(std::span<const float> samples, double sampleRate)
{
    SpectrumLevels levels{};
    if (!std::isfinite(sampleRate) || !(sampleRate > 0))
        return levels;
    std::fill(real_.begin(), real_.end(), 0.0);
    std::fill(imaginary_.begin(), imaginary_.end(), 0.0);
    const std::size_t count = std::min<std::size_t>(samples.size(), Size);
    // A short block sits at the end, after zeros: 1000 samples start at index 1048. Of a longer
    // one, only the last 2048 count.
    const std::size_t offset = Size - count;
    const auto tail = samples.subspan(samples.size() - count);
    for (std::size_t i = 0; i < count; ++i) {
        const double sample = tail[i];
        real_[offset + i] = std::isfinite(sample) ? std::clamp(sample, -1.0, 1.0) * window_[offset + i] : 0.0;
    }
    Transform(real_, imaginary_);

    const double nyquist = sampleRate / 2;
    const double binWidth = sampleRate / Size;
    for (std::size_t band = 0; band < levels.size(); ++band) {
        const double low = std::min(BandEdges[band], nyquist);
        const double high = std::min(BandEdges[band + 1], nyquist);
        // Bands above half the sample rate stay 0: at 8000 Hz the fifth band is cut to 2500..4000
        // and the sixth is skipped.
        if (!(low < high))
            continue;
        // Bin 0, the constant offset, is left out. At 48000 Hz a bin is 23.4375 Hz wide, so
        // 55..160 Hz covers bins 2 to 7; rounding outward lets neighbouring bands share bins.
        const int first = std::max(1, int(std::floor(low / binWidth)));
        const int last = std::min(Size / 2 - 1, int(std::ceil(high / binWidth)));
        if (last < first)
            continue;
        double peak = 0;
        for (int bin = first; bin <= last; ++bin)
            peak = std::max(peak, real_[std::size_t(bin)] * real_[std::size_t(bin)] +
                                      imaginary_[std::size_t(bin)] * imaginary_[std::size_t(bin)]);
        const double amplitude = std::sqrt(peak) / 256;
        // The floor of 0.000001 keeps the logarithm finite on silence. An amplitude of 0.1 is -20
        // dB, and (-20 + 68) / 56 gives about 0.86.
        levels[band] = std::clamp((20 * std::log10(std::max(amplitude, 0.000001)) + 68) / 56, 0.0, 1.0);
    }
    return levels;
}

void AudioSpectrumDsp::Transform(std::span<double> real, std::span<double> imaginary)
{
    const std::size_t n = real.size();
    // Reorders the input by reversed index bits, with j counting in reversed order. For 8 values,
    // 1 swaps with 4 and 3 with 6; `i < j` keeps a pair from being swapped back.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j) {
            std::swap(real[i], real[j]);
            std::swap(imaginary[i], imaginary[j]);
        }
    }
    // Joins transforms of half the size into ones of `size`, doubling until the whole array is
    // one. The factor re + i*im turns by one step per k instead of calling sine and cosine again.
    for (std::size_t size = 2; size <= n; size <<= 1) {
        const double angle = -2 * std::numbers::pi / double(size);
        const double stepRe = std::cos(angle);
        const double stepIm = std::sin(angle);
        for (std::size_t start = 0; start < n; start += size) {
            double re = 1;
            double im = 0;
            for (std::size_t k = 0; k < size / 2; ++k) {
                const std::size_t a = start + k;
                const std::size_t b = a + size / 2;
                const double tRe = real[b] * re - imaginary[b] * im;
                const double tIm = real[b] * im + imaginary[b] * re;
                real[b] = real[a] - tRe;
                imaginary[b] = imaginary[a] - tIm;
                real[a] += tRe;
                imaginary[a] += tIm;
                // Held apart because the next line still needs the old re.
                const double nextRe = re * stepRe - im * stepIm;
                im = re * stepIm + im * stepRe;
                re = nextRe;
            }
        }
    }
}

SpectrumLevels AudioSpectrumDsp::Smoothed(const SpectrumLevels& previous, const SpectrumLevels& next)
{
    SpectrumLevels smoothed{};
    for (std::size_t i = 0; i < smoothed.size(); ++i) {
        // A level that is not a number counts as 0, so the bar falls instead of being stuck on it.
        const double target = Unit(next[i]);
        const double rate = target > previous[i] ? 0.68 : 0.18;
        smoothed[i] = previous[i] + (target - previous[i]) * rate;
    }
    return smoothed;
}

bool AudioSpectrumDsp::IsSilent(std::span<const double> levels)
{
    return std::all_of(levels.begin(), levels.end(), [](double level) { return level < 0.002; });
}

std::vector<double> AudioSpectrumDsp::Grouped(std::span<const double> levels, int count)
{
    std::vector<double> bars(std::size_t(std::max(count, 0)), 0.0);
    const int n = int(levels.size());
    if (count <= 0 || n == 0)
        return bars;
    for (int i = 0; i < count; ++i) {
        const int from = i * n / count;
        // A bar takes at least one level, so with more bars than levels some repeat. Six levels
        // over four bars give the ranges 0..1, 1..3, 3..4 and 4..6, ends excluded.
        const int to = std::max(from + 1, (i + 1) * n / count);
        for (int source = from; source < to && source < n; ++source)
            if (std::isfinite(levels[std::size_t(source)]))
                bars[std::size_t(i)] = std::max(bars[std::size_t(i)], Unit(levels[std::size_t(source)]));
    }
    return bars;
}

MiniSpectrograph::MiniSpectrograph(Random random) : random_(std::move(random))
{
    if (!random_)
        random_ = [](int minimum, int maximum) {
            return QRandomGenerator::global()->bounded(minimum, maximum);
        };
}

void MiniSpectrograph::Step(bool playing, int steps, const std::optional<std::vector<double>>& levels)
{
    const bool following = playing && levels.has_value();
    for (int repeat = std::min(std::max(steps, 1), 6); repeat > 0; --repeat) {
        for (std::size_t bar = 0; bar < heights_.size(); ++bar) {
            if (following) {
                // Bars beyond the end of the list fall to the resting height; levels 0..1 map to
                // heights 2..15.
                const double level = bar < levels->size() ? Unit((*levels)[bar]) : 0.0;
                targets_[bar] = 2 + 13 * level;
            } else if (std::abs(heights_[bar] - targets_[bar]) <= 1) {
                // A new target is drawn only once the bar is within 1 of its old one, so after a
                // stop a bar first nears that target and then sinks to 2.
                targets_[bar] = playing ? random_(2, 16) : 2;
            }
            const double move = (targets_[bar] - heights_[bar]) * (following ? 0.35 : 0.05);
            // Landing exactly on the target ends the approach, which would otherwise only get
            // closer, and makes the comparison with 2 below work. At rate 0.05 this happens once
            // the gap is under 0.4.
            heights_[bar] = std::abs(move) < 0.02 ? targets_[bar] : heights_[bar] + move;
        }
    }
    resting_ = !playing && std::all_of(heights_.begin(), heights_.end(), [](double h) { return h == 2; });
}

} // namespace VorleQuib
