#pragma once

#include "VorleQuib.Ui/Core/Fluent.h"
#include "VorleQuib.Ui/Effects/Shadow.h"
#include "VorleQuib.Ui/Text/Fonts.h"

#include <QFontMetricsF>
#include <QImage>

#include <optional>

namespace VorleQuib {

enum class TextWrapping { NoWrap, Wrap };
enum class TextTrimming { None, CharacterEllipsis };
enum class TextAlignment { Left, Center, Right };

/// Plain text: never markup, since it carries strangers' messages. Sizes are fractional device-independent
/// pixels; a line limit ends the last line with an ellipsis when trimming is on; tabular digits set every digit
/// in a cell of the same width, so that changing figures do not jiggle.
class TextBlockBase : public Element {
public:
    TextBlockBase();

    void SetText(QString text);
    const QString& Text() const { return text_; }
    void SetFontFamily(QString family);
    void SetFontSize(double pixels);
    double FontSize() const { return size_; }
    void SetFontWeight(QFont::Weight weight);
    void SetItalic(bool italic);
    void SetForeground(Brush brush);
    const Brush& Foreground() const { return foreground_; }
    void SetWrapping(TextWrapping wrapping);
    void SetTrimming(TextTrimming trimming);
    /// 0: no limit.
    void SetMaxLines(int lines);
    void SetTextAlignment(TextAlignment alignment);
    void SetTabularDigits(bool tabular);
    /// Extra room after each character, in thousandths of an em.
    void SetLetterSpacing(double thousandths);
    /// Every line takes exactly this height, with the font's own line centred in it; 0: the font's line height.
    void SetLineHeight(double pixels);
    double LineHeight() const;
    /// A soft shadow of the glyphs themselves behind them, so that light text stays readable over a picture of
    /// any brightness; none by default. Its image is kept until the text, its lines or the size change.
    void SetHalo(std::optional<ShadowStyle> halo);
    /// How many times the halo's image was made, for measuring.
    int HaloRebuilds() const { return haloRebuilds_; }
    /// Whether the last layout had to cut the text short.
    bool IsTrimmed() const { return trimmed_; }
    /// The lines it shows after the last layout.
    int LineCount() const { return int(lines_.size()); }

    QFont Font() const;
    QString AccessibleText() const override { return AccessibleName().isEmpty() ? text_ : AccessibleName(); }

protected:
    QSizeF MeasureOverride(QSizeF available) override;
    QSizeF ArrangeOverride(QSizeF size) override;
    void Render(QPainter& painter, const QRectF& box) override;
    bool HitsSelf(QPointF point) const override { return Bounds().contains(point); }
    Thickness Overhang() const override;

private:
    struct Line {
        QString Text;
        double Width = 0;
    };

    void Layout(double width);
    double Advance(const QFontMetricsF& metrics, const QString& text) const;
    const QFontMetricsF& Metrics() const;
    void Changed();
    /// Draws the lines in the painter's font and pen, in a box of that width.
    void DrawLines(QPainter& painter, double width) const;
    void DrawHalo(QPainter& painter, const QRectF& box);
    double HaloPadding() const;

    QString text_;
    QString family_ = Fonts::TextFamily;
    double size_ = 14;
    QFont::Weight weight_ = QFont::Normal;
    bool italic_ = false;
    Brush foreground_ = QColor(254, 254, 254);
    TextWrapping wrapping_ = TextWrapping::NoWrap;
    TextTrimming trimming_ = TextTrimming::None;
    int maxLines_ = 0;
    TextAlignment alignment_ = TextAlignment::Left;
    bool tabular_ = false;
    double letterSpacing_ = 0;
    double lineHeight_ = 0;

    // Building a font resolves its families and engine; measuring and painting reuse the one built after the
    // last change.
    mutable std::optional<QFont> font_;
    mutable std::optional<QFontMetricsF> metrics_;
    double laidOutWidth_ = -1;
    std::vector<Line> lines_;
    bool trimmed_ = false;

    std::optional<ShadowStyle> halo_;
    QImage haloImage_;
    /// The size and lines the halo's image was made for.
    QString haloKey_;
    int haloRebuilds_ = 0;
};

class TextBlock : public ElementOf<TextBlock, TextBlockBase> {
public:
    TextBlock() = default;
    explicit TextBlock(QString text) { SetText(std::move(text)); }

    using ElementOf::Size;
    TextBlock& Text(QString text)
    {
        return Do([&] { SetText(std::move(text)); });
    }
    using TextBlockBase::Text;
    TextBlock& Size(double pixels)
    {
        return Do([&] { SetFontSize(pixels); });
    }
    TextBlock& Family(QString family)
    {
        return Do([&] { SetFontFamily(std::move(family)); });
    }
    TextBlock& Weight(QFont::Weight weight)
    {
        return Do([&] { SetFontWeight(weight); });
    }
    TextBlock& Medium() { return Weight(QFont::Medium); }
    TextBlock& SemiBold() { return Weight(QFont::DemiBold); }
    TextBlock& Bold() { return Weight(QFont::Bold); }
    TextBlock& Halo(ShadowStyle halo)
    {
        return Do([&] { SetHalo(halo); });
    }
    TextBlock& Italic()
    {
        return Do([&] { SetItalic(true); });
    }
    TextBlock& Foreground(Brush brush)
    {
        return Do([&] { SetForeground(std::move(brush)); });
    }
    using TextBlockBase::Foreground;
    TextBlock& Wrap()
    {
        return Do([&] { SetWrapping(TextWrapping::Wrap); });
    }
    /// Ends with an ellipsis where the text does not fit.
    TextBlock& Trimmed()
    {
        return Do([&] { SetTrimming(TextTrimming::CharacterEllipsis); });
    }
    TextBlock& MaxLines(int lines)
    {
        return Do([&] { SetMaxLines(lines); });
    }
    TextBlock& TextAlign(TextAlignment alignment)
    {
        return Do([&] { SetTextAlignment(alignment); });
    }
    TextBlock& LetterSpacing(double thousandths)
    {
        return Do([&] { SetLetterSpacing(thousandths); });
    }
    TextBlock& LineHeight(double pixels)
    {
        return Do([&] { SetLineHeight(pixels); });
    }
    using TextBlockBase::LineHeight;
    TextBlock& TabularDigits()
    {
        return Do([&] { SetTabularDigits(true); });
    }

private:
    template <class Change>
    TextBlock& Do(Change change)
    {
        change();
        return *this;
    }
};

} // namespace VorleQuib
