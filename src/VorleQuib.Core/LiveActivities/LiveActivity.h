#pragma once

#include "VorleQuib.Core/Basics/Enums.h"

#include <QStringList>

#include <span>

namespace VorleQuib {

/// Everything the closed overlay can show. Stored by name (camelCase); the values are fixed.
enum class LiveActivity {
    Media = 0,
    Tray = 1,
    Calendar = 2,
    UpdateAvailable = 3,
    BluetoothDevice = 4,
    BatteryVisualizer = 5,
    TimerRunning = 6,
    TimerExpired = 7,
    VideoDownloadResult = 8,
    FileConversionResult = 9,
    Pomodoro = 10,
    VideoDownloading = 11,
    AgentWorking = 12,
    AgentAlert = 13,
    FileDownloading = 14,
    FileDownloadResult = 15,
    Message = 16,
    ScreenshotResult = 17,
};

/// "Media, BatteryVisualizer", in the order given.
QString JoinNames(std::span<const LiveActivity> activities);

/// How the settings treat each activity.
namespace LiveActivityExtensions {

/// Timers, agents, messages and screenshots: never switched off one by one, only by the master switch.
bool BypassesEnabledList(LiveActivity activity);

/// The activity whose switches govern this one: a running download follows its result.
LiveActivity SettingsSwitch(LiveActivity activity);

} // namespace LiveActivityExtensions

} // namespace VorleQuib
