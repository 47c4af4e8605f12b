#pragma once

#include "VorleQuib.Core/Mirror/MirrorWidgetSettings.h"

#include <vector>

namespace VorleQuib {

/// What the mirror widget shows: a start prompt, a spinner, the picture, or why there is none.
enum class MirrorMode { Off = 0, Starting = 1, Live = 2, Denied = 3, NoCamera = 4 };

enum class MirrorEvent {
    Tap = 0,
    Shown = 1,
    Hidden = 2,
    /// The preview plays.
    Ready = 3,
    AccessRefused = 4,
    NoCameraFound = 5,
    /// The start failed or the camera was lost.
    Stopped = 6,
};

namespace MirrorMachine {

/// Starting or Live: the camera is (being) opened.
bool IsActive(MirrorMode mode);

/// The mode after `event`. `accessGranted` counts only for Shown, where with StartInstantly it decides
/// between starting at once and waiting for a tap.
MirrorMode Next(MirrorMode mode, MirrorEvent event, const MirrorWidgetSettings& settings, bool accessGranted);

} // namespace MirrorMachine

enum class MirrorCameraResult { Started = 0, AccessDenied = 1, NoCamera = 2, Failed = 3, Superseded = 4 };

namespace MirrorCameras {

/// The index of the camera identifier `id` in `ids`, else 0 (the first camera).
int IndexOf(const std::vector<QString>& ids, const QString& id);

} // namespace MirrorCameras

} // namespace VorleQuib
