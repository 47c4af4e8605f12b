#pragma once

namespace VorleQuib {

/// Rain during pomodoro breaks: an output opens and the rain fades in while a break counts down with rain
/// and sounds on, fades out when it ends, and the output closes 1.6 s after the fade began. Failures are
/// logged as "pomodoro rain: " and leave the pomodoro alone. UI thread only.
namespace PomodoroAmbience {

void Start();
/// Closes the output at once, without a fade.
void Shutdown();
/// Whether an output is open now.
bool IsOpen();

} // namespace PomodoroAmbience
} // namespace VorleQuib
