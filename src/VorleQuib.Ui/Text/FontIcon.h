#pragma once

#include "VorleQuib.Ui/Core/Fluent.h"
#include "VorleQuib.Ui/Text/Fonts.h"

#include <optional>

namespace VorleQuib {

/// One glyph of the icon font, asked for by its code point (the constants of Glyphs.h), in a square box of its
/// size. Where the system's icon fonts are missing the shipped icons stand in.
class FontIconBase : public Element {
public:
    FontIconBase();
    void SetGlyph(char32_t codePoint);
    void SetGlyph(QString glyph);
    const QString& Glyph() const { return glyph_; }
    void SetFontSize(double pixels);
    double FontSize() const { return size_; }
    void SetFontFamily(QString family);
    void SetFontWeight(QFont::Weight weight);
    void SetForeground(Brush brush);
    const Brush& Foreground() const { return foreground_; }

protected:
    QSizeF MeasureOverride(QSizeF available) override;
    void Render(QPainter& painter, const QRectF& box) override;
    bool HitsSelf(QPointF point) const override { return Bounds().contains(point); }

private:
    QString glyph_;
    double size_ = 16;
    QString family_ = Fonts::IconFamily;
    QFont::Weight weight_ = QFont::Normal;

    /// The font and where the glyph sits in its em square, built on the first paint after a change.
    struct Shaped {
        QFont Font;
        double Advance = 0;
        double Ascent = 0;
        double Height = 0;
    };
    std::optional<Shaped> shaped_;
    Brush foreground_ = QColor(254, 254, 254);
};

class FontIcon : public ElementOf<FontIcon, FontIconBase> {
public:
    FontIcon() = default;
    FontIcon(char32_t glyph, double size)
    {
        SetGlyph(glyph);
        SetFontSize(size);
    }
    using ElementOf::Size;
    FontIcon& Glyph(char32_t glyph)
    {
        return Do([&] { SetGlyph(glyph); });
    }
    using FontIconBase::Glyph;
    FontIcon& Size(double pixels)
    {
        return Do([&] { SetFontSize(pixels); });
    }
    FontIcon& Foreground(Brush brush)
    {
        return Do([&] { SetForeground(std::move(brush)); });
    }
    using FontIconBase::Foreground;
    FontIcon& Weight(QFont::Weight weight)
    {
        return Do([&] { SetFontWeight(weight); });
    }
    FontIcon& Bold() { return Weight(QFont::Bold); }
    FontIcon& Family(QString family)
    {
        return Do([&] { SetFontFamily(std::move(family)); });
    }

private:
    template <class Change>
    FontIcon& Do(Change change)
    {
        change();
        return *this;
    }
};

} // namespace VorleQuib
