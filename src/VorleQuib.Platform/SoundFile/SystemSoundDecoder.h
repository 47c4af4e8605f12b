#pragma once

#include "VorleQuib.Platform/SoundFile/SoundDecoder.h"

namespace VorleQuib {

/// The system's decoders behind DecodeSoundFile, for what is not WAV. Throws AudioError.
DecodedSound DecodeWithSystem(const QString& path);

/// Ends a decoding that has gone past MaxSoundSeconds.
void CheckSoundLength(std::int64_t frames, std::int32_t sampleRate, const QString& path);

} // namespace VorleQuib
