#pragma once

#include "VorleQuib.App/Features/Productivity/FrameAnimation.h"
#include "VorleQuib.App/Features/Productivity/LiveGrid.h"
#include "VorleQuib.App/Host/ViewContexts.h"
#include "VorleQuib.Core/Timers/PomodoroTimer.h"
#include "VorleQuib.Ui/Core/Event.h"

#include <QFont>
#include <QTimer>

#include <optional>

namespace VorleQuib {

class Border;
class FontIcon;
class TextBlock;

/// The minute scale on which the pomodoro's length is picked: dragged sideways or turned with the wheel, it
/// springs to the nearest whole minute when let go, and glides and recolours as the phase changes. It reports
/// picked minutes and leaves the timer alone.
class PomodoroRulerView : public Grid {
public:
    PomodoroRulerView(double width, int minutes, PomodoroPhase phase);

    void Show(int minutes, PomodoroPhase phase, bool animate);
    /// The minutes shown now, fractional while the scale moves.
    double Shown() const;

    /// Each whole minute passed during an interaction, and once more at its end.
    Event<int> MinutesPicked;
    /// True when a drag begins, false when it ends.
    Event<bool> DragChanged;

protected:
    void Render(QPainter& painter, const QRectF& box) override;
    void OnUnloaded() override;

private:
    void Update(double value);
    void EndInteraction();
    void Redraw() { Repaint(); }

    double width_;
    // Made once: the ruler draws on every frame while it moves.
    QFont centreFont_;
    QFont labelFont_;
    int minimum_ = 1;
    int maximum_ = 90;
    FrameAnimation minutes_;
    FrameAnimation tint_;
    std::optional<double> held_;
    std::optional<double> dragOrigin_;
    double pressX_ = 0;
    double wheelOffset_ = 0;
    bool dragging_ = false;
    QTimer settle_;
};

/// A round icon button of the pomodoro widget.
class PomodoroCircleButton : public Grid {
public:
    PomodoroCircleButton(char32_t glyph, std::function<void()> action);
    void SetGlyph(char32_t glyph);
    void Paint(const QColor& glyph, const QColor& fill);

private:
    char32_t glyph_;
    Border* circle_;
    FontIcon* icon_;
};

/// The timer widget: the pomodoro's phase, length and start when idle; its running clock with pause and stop
/// while it runs. Every widget shows the one pomodoro of the program.
class PomodoroWidget : public LiveGrid {
public:
    explicit PomodoroWidget(const WidgetContext& context);
    ~PomodoroWidget() override;

protected:
    void Attach() override;
    void Detach() override;
    void OnScreenChanged() override;

private:
    void OnChanged();
    void RefreshTexts();
    void UpdateClocks();
    void UpdateTicker();
    void SwitchLayers(bool animate);
    void Recolour(double mix);

    WidgetContext context_;
    PomodoroTimer& timer_;
    double width_;
    bool active_ = false;
    PomodoroPhase lastPhase_;
    Grid* idle_ = nullptr;
    Grid* running_ = nullptr;
    Border* focusPill_ = nullptr;
    TextBlock* focusText_ = nullptr;
    Border* breakPill_ = nullptr;
    TextBlock* breakText_ = nullptr;
    TextBlock* idleClock_ = nullptr;
    TextBlock* runningClock_ = nullptr;
    TextBlock* phaseLabel_ = nullptr;
    PomodoroRulerView* ruler_ = nullptr;
    Border* start_ = nullptr;
    TextBlock* startText_ = nullptr;
    PomodoroCircleButton* sound_ = nullptr;
    PomodoroCircleButton* stopwatch_ = nullptr;
    PomodoroCircleButton* pause_ = nullptr;
    PomodoroCircleButton* stop_ = nullptr;
    FrameAnimation tint_;
    QTimer ticker_;
    QMetaObject::Connection timerChanged_;
    QMetaObject::Connection keyChanged_;
};

} // namespace VorleQuib
