#pragma once

#include "VorleQuib.Ui/Controls/ProgressIndicator.h"

namespace VorleQuib {

/// A ring of progress: an arc from the top, clockwise, as long as the value's share of the range; or, while
/// indeterminate, an arc that grows, shrinks and turns. It shows only while active; an active ring counts as
/// animating on its own. Without a size it asks for 32 by 32.
class ProgressRingBase : public ProgressIndicator {
public:
    ProgressRingBase();

    void SetActive(bool active);
    bool IsActive() const { return active_; }
    /// The width of the ring's stroke. NaN: a tenth of its size.
    void SetStrokeThickness(double thickness);
    double StrokeThickness() const;

    bool IsSelfAnimating() const override { return active_; }
    QString SelfAnimationName() const override { return QStringLiteral("ProgressRing"); }

protected:
    bool WantsToSpin() const override { return active_ && IsIndeterminate(); }
    QSizeF MeasureOverride(QSizeF available) override;
    void Render(QPainter& painter, const QRectF& box) override;

private:
    bool active_ = true;
    double thickness_ = NAN;
};

class ProgressRing : public ProgressOf<ProgressRing, ProgressRingBase> {
public:
    ProgressRing& Active(bool active = true)
    {
        SetActive(active);
        return *this;
    }
    ProgressRing& Stroke(double thickness)
    {
        SetStrokeThickness(thickness);
        return *this;
    }
};

} // namespace VorleQuib
