/*
 * Paints a short glyph string centred in a square box whose side is the font size. The font and
 * its measurements are built in Render and kept in shaped_; setters that affect them reset it, so
 * the next paint builds them afresh.
 */
#include "VorleQuib.Ui/Text/FontIcon.h"

#include <QFontMetricsF>
#include <QPainter>

namespace VorleQuib {

FontIconBase::FontIconBase()
{
    SetAccessibleRole(AccessibleRole::Image);
}

void FontIconBase::SetGlyph(char32_t codePoint)
{
    SetGlyph(QString::fromUcs4(&codePoint, 1));
}

void FontIconBase::SetGlyph(QString glyph)
{
    if (glyph_ == glyph)
        return;
    glyph_ = std::move(glyph);
    shaped_.reset();
    update();
}

// The only setter here that asks for a new measure, since the box depends on the size alone.
void FontIconBase::SetFontSize(double pixels)
{
    if (std::exchange(size_, pixels) != pixels) {
        shaped_.reset();
        InvalidateMeasure();
        update();
    }
}

void FontIconBase::SetFontFamily(QString family)
{
    family_ = std::move(family);
    shaped_.reset();
    update();
}

void FontIconBase::SetFontWeight(QFont::Weight weight)
{
    weight_ = weight;
    shaped_.reset();
    update();
}

// Colour is not part of the shaped data, so a repaint is enough.
void FontIconBase::SetForeground(Brush brush)
{
    if (foreground_ == brush)
        return;
    foreground_ = std::move(brush);
    update();
}

QSizeF FontIconBase::MeasureOverride(QSizeF)
{
    return {size_, size_};
}

void FontIconBase::Render(QPainter& painter, const QRectF& box)
{
    if (glyph_.isEmpty() || foreground_.IsInvisible())
        return;
    if (!shaped_) {
        QFont font = Fonts::Make(family_, size_, weight_);
        const QFontMetricsF metrics(font);
        shaped_ = Shaped{font, metrics.horizontalAdvance(glyph_), metrics.ascent(),
                         metrics.ascent() + metrics.descent()};
    }
    painter.setFont(shaped_->Font);
    painter.setPen(QPen(foreground_.ToQBrush(box), 1));
    // Icon glyphs fill an em square; centre that square in the box.
    const double x = box.x() + (box.width() - shaped_->Advance) / 2;
    // drawText wants the baseline, not the top: in a box 16 high, a height of 20 and an ascent of
    // 15 put it at (16 - 20) / 2 + 15 = 13.
    const double y = box.y() + (box.height() - shaped_->Height) / 2 + shaped_->Ascent;
    painter.drawText(QPointF(x, y), glyph_);
}

} // namespace VorleQuib
