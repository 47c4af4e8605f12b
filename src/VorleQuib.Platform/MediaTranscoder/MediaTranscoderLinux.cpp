#include "VorleQuib.Platform/MediaTranscoder/MediaTranscoder.h"

namespace VorleQuib {

// This system's media transcoder is ffmpeg, which the converter runs as a tool of its own.
void MediaTranscoder::Transcode(const QString&, const QString&, TranscodeProfile, std::stop_token,
                                const std::optional<TranscodeRange>&)
{
    throw TranscoderMissing("this system transcodes with ffmpeg");
}

} // namespace VorleQuib
