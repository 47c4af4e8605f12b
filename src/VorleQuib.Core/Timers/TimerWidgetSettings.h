#pragma once

#include "VorleQuib.Core/Basics/Fields.h"
#include "VorleQuib.Core/Settings/GridSize.h"
#include "VorleQuib.Core/Timers/TimerAlarm.h"

namespace VorleQuib {

/// Which focus music plays: the built-in playlist or the user's own video.
enum class TimerFocusMusicSelection { BrazilianLofi = 0, CustomYouTube = 1 };

/// The timers' settings, under "timerWidgetSettings". A sound or music choice of no known name reads as the
/// first member (Sharp, BrazilianLofi), and the rest of the record still reads.
struct TimerWidgetSettings {
    static inline const QString Key = QStringLiteral("timerWidgetSettings");

    GridSize Size{{4}, {3}};
    /// The pill's countdown shows seconds, not whole minutes.
    bool ShowSeconds = true;
    /// The alarm and the pomodoro's chime sound at all.
    bool PlaySound = true;
    TimerExpirySound ExpirySound = TimerExpirySound::Sharp;
    /// Focus mode plays and shows focus music.
    bool ShowFocusMusicPlayer = true;
    TimerFocusMusicSelection FocusMusicSelection = TimerFocusMusicSelection::BrazilianLofi;
    QString CustomFocusMusicTitle;
    QString CustomFocusMusicURL;

    bool operator==(const TimerWidgetSettings&) const = default;

    static constexpr auto Fields = std::tuple{
        Field{"size", &TimerWidgetSettings::Size},
        Field{"showSeconds", &TimerWidgetSettings::ShowSeconds},
        Field{"playSound", &TimerWidgetSettings::PlaySound},
        Field{"expirySound", &TimerWidgetSettings::ExpirySound},
        Field{"showFocusMusicPlayer", &TimerWidgetSettings::ShowFocusMusicPlayer},
        Field{"focusMusicSelection", &TimerWidgetSettings::FocusMusicSelection},
        Field{"customFocusMusicTitle", &TimerWidgetSettings::CustomFocusMusicTitle},
        Field{"customFocusMusicURL", &TimerWidgetSettings::CustomFocusMusicURL},
    };
};

} // namespace VorleQuib
