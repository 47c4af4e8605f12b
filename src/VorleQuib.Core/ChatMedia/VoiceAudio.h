#pragma once

#include "VorleQuib.Core/Basics/Errors.h"

#include <QIODevice>

#include <vector>

namespace VorleQuib {

/// A voice note that holds no audio that could be decoded, or is longer than any note may be.
class VoiceDecodeError : public Error {
public:
    using Error::Error;
};

/// The program's own work on voice notes: mono samples at 48 kHz, nominally between -1 and 1. Stateless; safe
/// from any thread.
namespace VoiceAudio {

inline constexpr int SampleRate = 48'000;
/// The longest note decoded: a stranger's note of tiny packets must not fill the memory.
inline constexpr std::int64_t MaxDecodedSamples = std::int64_t(3) * 3600 * SampleRate;

/// Bad packets are skipped at the start and concealed later on. Throws VoiceDecodeError when nothing could be
/// decoded, or the note decodes past MaxDecodedSamples.
std::vector<float> DecodeOggOpus(QIODevice& input, int& badPackets,
                                 std::int64_t maxSamples = MaxDecodedSamples);

/// A complete Ogg Opus file of 20 ms frames. Throws Error when the encoder or the output fails.
void EncodeOggOpus(const std::vector<float>& samples, QIODevice& output);

/// `count` loudness values from 0 to 100, the loudest 100.
std::vector<int> Levels(const std::vector<float>& samples, int count);

/// The recording meter: -50 dB and below give 0, full scale gives 1.
double Meter(const std::vector<float>& samples);

} // namespace VoiceAudio

} // namespace VorleQuib
