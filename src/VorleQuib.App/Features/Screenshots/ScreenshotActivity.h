#pragma once

#include "VorleQuib.App/Features/LiveActivities/ILiveActivityPresenter.h"
#include "VorleQuib.Core/LiveActivities/ActivityTimeline.h"
#include "VorleQuib.Core/Screenshots/CaptureResult.h"

namespace VorleQuib {

/// The card that tells for 6 s how a screen or window capture ended, with buttons to open the file and to
/// show it in its folder. Holds the one current result. UI thread.
namespace ScreenshotActivity {

inline constexpr Seconds ShowTime{6};
inline const ActivityTimeline Timeline{ShowTime, std::nullopt, false};

/// Once: registers the card's presenter.
void Start();
/// Makes the result current and shows it for ShowTime, again from the start when one shows already.
void Show(const CaptureResult& result);
void Dismiss();
/// Opens the current file, then dismisses.
void Open();
/// Shows the current file in its folder, then dismisses.
void Reveal();

const std::optional<CaptureResult>& Current();
/// How long the current result has shown, counted again from each Show; 0 when none shows.
Seconds ShownFor();

} // namespace ScreenshotActivity

/// Draws the current result of ScreenshotActivity in the closed overlay.
class ScreenshotResultPresenter : public ILiveActivityPresenter {
public:
    static constexpr double Wing = 150;
    static constexpr double CardHeight = 104;

    ActivityFootprint Footprint(const ClosedPill& pill) override;
    std::unique_ptr<LiveActivityViews> CreateViews(const ClosedPill& pill) override;
    bool HasCompactView() const override;
    std::unique_ptr<LiveActivityCompactView> CreateCompactView(double size) override;

    /// The width of the card's text column for the pill, never below 0.
    static double TextWidth(const ClosedPill& pill);
};

} // namespace VorleQuib
