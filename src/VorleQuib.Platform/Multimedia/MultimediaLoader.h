#pragma once

#include "VorleQuib.Platform/Multimedia/MultimediaModule.h"

namespace VorleQuib::Multimedia {

/// The media part beside the program, loaded once on the first call. Throws VideoUnavailable, saying it is
/// unavailable and why, when it is missing or does not load; later calls throw the same.
Module& Load();

} // namespace VorleQuib::Multimedia
