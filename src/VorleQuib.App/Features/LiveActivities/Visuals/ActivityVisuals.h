#pragma once

#include "VorleQuib.Ui/Layout/Grid.h"
#include "VorleQuib.Ui/Shapes/Shape.h"
#include "VorleQuib.Ui/Text/FontIcon.h"
#include "VorleQuib.Ui/Text/TextBlock.h"

#include <QColor>

/// The building blocks of every live activity's views, so that texts, icons and colours match across
/// activities drawn on black. UI thread only.
namespace VorleQuib::ActivityVisuals {

/// Success and charging.
inline const QColor Green{51, 209, 97};
/// Middle battery levels.
inline const QColor Yellow{242, 196, 51};
/// Failures and low battery levels.
inline const QColor Red{245, 92, 76};
/// The low-battery warning and alert badges.
inline const QColor AlertRed{255, 69, 59};
/// Progress and accents.
inline const QColor Blue{10, 132, 255};

/// The system's icon fonts, the newer first.
inline const QString IconFont = QStringLiteral("Segoe Fluent Icons, Segoe MDL2 Assets");

/// The colour with its alpha replaced by `opacity` (clamped to 0..1) × 255, rounded half to even.
QColor WithAlpha(const QColor& colour, double opacity);
/// The colour's own alpha multiplied by `opacity`.
VorleQuib::Brush Brush(const QColor& colour, double opacity);

/// One line in the text font, cut with an ellipsis, vertically centred and deaf to the pointer; tabular digits
/// keep counters from jittering.
TextBlock* Text(const QString& text, double size, QFont::Weight weight, VorleQuib::Brush brush,
                bool tabular = false);
/// A glyph of the icon font, centred and deaf to the pointer.
FontIcon* Icon(char32_t glyph, double size, VorleQuib::Brush brush);
/// What a text of that size and weight wants, rounded up to a whole pixel; 0 for no text.
double TextWidth(const QString& text, double size, QFont::Weight weight);

/// Whether the system wants animations; views skip their spins, slides and pulses when it does not.
bool AnimationsEnabled();

/// A circular progress arc over a faint track, growing clockwise from twelve o'clock. Deaf to the pointer.
class ProgressRing : public PanelOf<ProgressRing, GridPanel> {
public:
    ProgressRing(double size, double strokeWidth, const QColor& tint, double trackOpacity);

    double Fraction() const { return fraction_; }
    /// Clamped to 0..1; what is not a finite number counts as 0.
    void SetFraction(double fraction);
    const QColor& Tint() const { return tint_; }
    void SetTint(const QColor& tint);

    /// The arc's outline; empty for nothing drawn. A full circle from 0.9999 on.
    QPainterPath Arc(double fraction) const;
    Path& ArcPath() const { return *arc_; }
    Ellipse& Track() const { return *track_; }

private:
    double size_;
    double stroke_;
    double trackOpacity_;
    QColor tint_;
    /// No input can equal it, so that the first value always draws.
    double fraction_ = -1;
    Ellipse* track_;
    Path* arc_;
};

} // namespace VorleQuib::ActivityVisuals
