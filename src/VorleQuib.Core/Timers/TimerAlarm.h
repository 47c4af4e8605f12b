#pragma once

#include <QString>

namespace VorleQuib {

/// The sounds a timer can ring with.
enum class TimerExpirySound { Sharp = 0, Buzz = 1, Wake = 2, Click = 3 };

namespace TimerExpirySounds {
/// The base name of the sound's file: "pomodoro-buzz"; "pomodoro-sharp" for any unknown value.
QString ResourceName(TimerExpirySound sound);
} // namespace TimerExpirySounds

/// The alarm of an expired timer.
class ITimerAlarm {
public:
    virtual ~ITimerAlarm() = default;
    /// Rings the sound in a loop until Stop; the sound that already rings goes on undisturbed.
    virtual void Start(TimerExpirySound sound) = 0;
    virtual void Stop() = 0;
    /// Plays the sound once, cutting off a preview still playing; the loop is not touched.
    virtual void Preview(TimerExpirySound sound) = 0;
};

/// An alarm that makes no sound, for a store given none.
class SilentTimerAlarm : public ITimerAlarm {
public:
    void Start(TimerExpirySound) override {}
    void Stop() override {}
    void Preview(TimerExpirySound) override {}
};

} // namespace VorleQuib
