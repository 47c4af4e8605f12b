#pragma once

#include "VorleQuib.App/Features/Media/Mixer/AppIcons.h"
#include "VorleQuib.Core/Media/AppVolume.h"
#include "VorleQuib.Ui/Layout/Grid.h"

#include <functional>
#include <optional>

namespace VorleQuib {

class Border;
class FontIcon;
class Image;
class TextBlock;
struct PointerArgs;
struct WheelArgs;

/// One volume in the mixer: an icon, a name and a percentage over a fill that grows with the volume. Dragging
/// along it or turning a horizontal wheel (or any wheel with Shift) changes the volume; a double tap runs the
/// reset action, when there is one.
class VolumePill : public Grid {
public:
    using ChangeAction = std::function<void(double volume)>;

    static constexpr double PillHeight = 30;

    VolumePill(double width, const QString& name, char32_t glyph, ChangeAction change,
               std::function<void()> reset);

    /// The last set volume, 0..1; set by the list before Render.
    double Value() const { return value_; }
    void SetValue(double value) { value_ = value; }
    void SetName(const QString& name);
    /// Redraws the colours, the fill and the percentage.
    void Render();
    /// Shows the image once it arrives, if one does.
    void SetIcon(const IconTask::Ptr& task);

    /// What is shown: the drag value while dragging, else Value.
    double ShownVolume() const { return dragging_ ? dragValue_ : value_; }
    bool IsDragging() const { return dragging_; }
    QString PercentText() const;
    QString AccessibleValue() const override { return PercentText(); }
    double FillWidth() const;

    void Drag(const PointerArgs& args);
    void EndDrag();
    void OnWheel(WheelArgs& args);

private:
    double width_;
    double value_ = 0;
    bool hovered_ = false;
    bool dragging_ = false;
    double dragValue_ = 0;
    SwipeStepper stepper_;
    ChangeAction change_;
    std::function<void()> reset_;
    Border* track_ = nullptr;
    Border* fill_ = nullptr;
    FontIcon* glyph_ = nullptr;
    Image* image_ = nullptr;
    TextBlock* name_ = nullptr;
    TextBlock* percent_ = nullptr;
};

} // namespace VorleQuib
