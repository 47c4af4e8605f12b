#pragma once

#include "VorleQuib.App/Features/LiveActivities/IHudView.h"

#include <map>
#include <vector>

namespace VorleQuib {

class Canvas;
class FontIcon;
class Rectangle;
class TextBlock;

/// Draws one indicator in the closed shape: Classic, a wide panel with the icon, the percent and a segmented
/// volume bar or a brightness bar under them; Inline, the row's height with the icon and label in the left wing
/// and a short bar and the number in the right one. Never takes the pointer; its style is fixed.
class HudView final : public IHudView {
public:
    explicit HudView(HudIndicatorStyle style);

    ActivityFootprint Footprint(HudKind kind, const ClosedPill& pill) override;
    void Update(const HudIndicator& indicator, const ClosedPill& pill, bool disableColors, bool pulse) override;

    /// "Volume" or "Brightness" in the user's language.
    static QString Label(HudKind kind);
    double InlineWing(HudKind kind);

    HudIndicatorStyle Style() const { return style_; }
    /// What tests look at.
    const std::vector<Rectangle*>& Segments() const { return segments_; }
    const TextBlock& PercentText() const { return *percent_; }
    const FontIcon& Icon() const { return *icon_; }
    const Rectangle* BrightnessBar() const { return brightnessBar_; }
    const Rectangle* BarTrack() const { return barTrack_; }
    const Rectangle* BarFill() const { return barFill_; }

protected:
    QSizeF MeasureOverride(QSizeF available) override;
    QSizeF ArrangeOverride(QSizeF size) override;

private:
    void LayOutClassic(const HudIndicator& indicator, bool volume, bool disableColors);
    void LayOutInline(const HudIndicator& indicator, const ClosedPill& pill, bool volume, bool disableColors);
    void BuildSegments(double barWidth, int count);

    HudIndicatorStyle style_;
    FontIcon* icon_ = nullptr;
    TextBlock* percent_ = nullptr;
    TextBlock* label_ = nullptr;
    Canvas* segmentHost_ = nullptr;
    std::vector<Rectangle*> segments_;
    double lastBarWidth_ = -1;
    Rectangle* brightnessBar_ = nullptr;
    Rectangle* barTrack_ = nullptr;
    Rectangle* barFill_ = nullptr;
    std::map<HudKind, double> wings_;
    double digitsWidth_ = -1;
};

} // namespace VorleQuib
