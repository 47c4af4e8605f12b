#pragma once

#include "VorleQuib.Core/Basics/Errors.h"

#include <QString>

#include <optional>
#include <stop_token>

namespace VorleQuib {

/// What the system's transcoder makes: MP4 at automatic video quality, M4A and MP3 at high audio quality, WAV,
/// FLAC and ALAC at automatic audio quality.
enum class TranscodeProfile { Mp4, M4a, Mp3, Wav, Flac, Alac };

/// This system has no media transcoder of its own, or none that makes the profile.
class TranscoderMissing : public Error {
public:
    using Error::Error;
};

/// The profile does not fit the source, as an audio profile does not fit a source without sound.
class TranscodeProfileInvalid : public Error {
public:
    using Error::Error;
};

/// The system's media transcoder, with hardware acceleration. Blocking; any thread but the UI thread.
namespace MediaTranscoder {

/// The part of the source to keep, in seconds from its start; `Duration` is the source's whole length.
struct TranscodeRange {
    double Start = 0;
    double End = 0;
    double Duration = 0;
};

/// Writes `output` (created, replacing a file of that name) from `source`, or from the range of it. Failures
/// throw Error with the transcoder's reason; a requested stop cancels the transcode and throws Error too, and
/// the caller removes the partial output.
void Transcode(const QString& source, const QString& output, TranscodeProfile profile, std::stop_token stop,
               const std::optional<TranscodeRange>& range = std::nullopt);

} // namespace MediaTranscoder

} // namespace VorleQuib
