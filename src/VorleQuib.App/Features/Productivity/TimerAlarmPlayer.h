#pragma once

#include "VorleQuib.Core/Timers/TimerAlarm.h"

#include <QString>

#include <memory>
#include <optional>

namespace VorleQuib {

class SoundFilePlayer;

/// Rings the timers' alarm from the sound files "pomodoro-sharp.mp3" and its siblings in the folder
/// "timer-sounds" of the assets: one looping player for the alarm and one for the last preview, which may sound
/// together. A missing or unplayable file is logged ("timer sound missing: ", "timer sound failed: ") and
/// leaves that player silent; the next call tries again. UI thread only.
class TimerAlarmPlayer : public ITimerAlarm {
public:
    /// `soundFolder` for tests; the program uses its own assets.
    explicit TimerAlarmPlayer(std::optional<QString> soundFolder = std::nullopt);
    ~TimerAlarmPlayer() override;

    void Start(TimerExpirySound sound) override;
    void Stop() override;
    void Preview(TimerExpirySound sound) override;
    /// Silences both players; the alarm may ring again afterwards.
    void Dispose();

    /// The sound that rings in a loop now.
    std::optional<TimerExpirySound> Ringing() const { return current_; }

private:
    QString folder_;
    std::unique_ptr<SoundFilePlayer> looping_;
    std::unique_ptr<SoundFilePlayer> preview_;
    std::optional<TimerExpirySound> current_;

    std::unique_ptr<SoundFilePlayer> Play(TimerExpirySound sound, bool loop) const;
    static void Release(std::unique_ptr<SoundFilePlayer>& slot);
};

} // namespace VorleQuib
