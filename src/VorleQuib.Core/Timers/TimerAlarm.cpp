/*
 * Maps an expiry sound to its resource name; Sharp breaks out to share the final return with
 * values outside the enum.
 */
#include "VorleQuib.Core/Timers/TimerAlarm.h"

namespace VorleQuib {

QString TimerExpirySounds::ResourceName(TimerExpirySound sound)
{
    switch (sound) {
    case TimerExpirySound::Buzz: return QStringLiteral("pomodoro-buzz");
    case TimerExpirySound::Wake: return QStringLiteral("pomodoro-wake");
    case TimerExpirySound::Click: return QStringLiteral("pomodoro-click");
    case TimerExpirySound::Sharp: break;
    }
    return QStringLiteral("pomodoro-sharp");
}

} // namespace VorleQuib
