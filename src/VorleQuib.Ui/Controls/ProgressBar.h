#pragma once

#include "VorleQuib.Ui/Controls/ProgressIndicator.h"

namespace VorleQuib {

/// A bar of progress: a track with round ends, filled from the left as far as the value's share of the range;
/// or, while indeterminate, a segment that slides along it over and over, which counts as animating on its
/// own. Without a height it asks for 4.
class ProgressBarBase : public ProgressIndicator {
public:
    ProgressBarBase();

    bool IsSelfAnimating() const override { return IsIndeterminate(); }
    QString SelfAnimationName() const override { return QStringLiteral("ProgressBar"); }

protected:
    QSizeF MeasureOverride(QSizeF available) override;
    void Render(QPainter& painter, const QRectF& box) override;
};

class ProgressBar : public ProgressOf<ProgressBar, ProgressBarBase> {};

} // namespace VorleQuib
