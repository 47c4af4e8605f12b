/*
 * Breaks text into lines, measures them and paints them, with an optional blurred halo behind.
 * Layout turns the text into lines_ for one width and remembers that width; measuring and
 * arranging both go through it, and painting only reads the result. The font and its metrics are
 * built when first asked for and dropped by Changed, which setters call when a value affects the
 * lines. Advance and DrawLines have to step through digits alike, or measured widths and painted
 * text would drift apart.
 */
#include "VorleQuib.Ui/Text/TextBlock.h"

#include "VorleQuib.Ui/Effects/BoxBlur.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <cmath>

namespace VorleQuib {
namespace {

// Just the ten digits whose widths make up the tabular cell; QChar::isDigit would also accept
// those of other scripts.
bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

TextBlockBase::TextBlockBase()
{
    SetAccessibleRole(AccessibleRole::Text);
}

void TextBlockBase::Changed()
{
    font_.reset();
    metrics_.reset();
    // No real width is negative, so -1 makes the next Layout run even at the same width as before.
    laidOutWidth_ = -1;
    InvalidateMeasure();
    update();
}

void TextBlockBase::SetText(QString text)
{
    if (text_ == text)
        return;
    text_ = std::move(text);
    Changed();
}

void TextBlockBase::SetFontFamily(QString family)
{
    // The argument has been moved from by the time of the comparison, so the old value is compared
    // with the member, which now holds the new one.
    if (std::exchange(family_, std::move(family)) != family_)
        Changed();
}

void TextBlockBase::SetFontSize(double pixels)
{
    if (std::exchange(size_, pixels) != pixels)
        Changed();
}

void TextBlockBase::SetFontWeight(QFont::Weight weight)
{
    if (std::exchange(weight_, weight) != weight)
        Changed();
}

void TextBlockBase::SetItalic(bool italic)
{
    if (std::exchange(italic_, italic) != italic)
        Changed();
}

void TextBlockBase::SetForeground(Brush brush)
{
    if (foreground_ == brush)
        return;
    foreground_ = std::move(brush);
    update();
}

// Zero or less gives the line height back to the font's own metrics.
void TextBlockBase::SetLineHeight(double pixels)
{
    if (std::exchange(lineHeight_, std::max(0.0, pixels)) != std::max(0.0, pixels))
        Changed();
}

double TextBlockBase::LineHeight() const
{
    return lineHeight_ > 0 ? lineHeight_ : Metrics().height();
}

void TextBlockBase::SetWrapping(TextWrapping wrapping)
{
    if (std::exchange(wrapping_, wrapping) != wrapping)
        Changed();
}

void TextBlockBase::SetTrimming(TextTrimming trimming)
{
    if (std::exchange(trimming_, trimming) != trimming)
        Changed();
}

void TextBlockBase::SetMaxLines(int lines)
{
    // Negative counts are stored as 0, which Layout takes as no limit.
    if (std::exchange(maxLines_, std::max(0, lines)) != lines)
        Changed();
}

// Lines are stored without positions and DrawLines aligns them, so nothing has to be laid out
// again.
void TextBlockBase::SetTextAlignment(TextAlignment alignment)
{
    if (std::exchange(alignment_, alignment) != alignment)
        update();
}

void TextBlockBase::SetTabularDigits(bool tabular)
{
    if (std::exchange(tabular_, tabular) != tabular)
        Changed();
}

QFont TextBlockBase::Font() const
{
    if (!font_) {
        font_ = Fonts::Make(family_, size_, weight_);
        font_->setItalic(italic_);
        // Spacing is in thousandths of the font size: 50 at a size of 20 adds 1 pixel after each
        // character.
        if (letterSpacing_ != 0)
            font_->setLetterSpacing(QFont::AbsoluteSpacing, size_ * letterSpacing_ / 1000);
    }
    return *font_;
}

// The reference holds until Changed drops the metrics.
const QFontMetricsF& TextBlockBase::Metrics() const
{
    if (!metrics_)
        metrics_.emplace(Font());
    return *metrics_;
}

void TextBlockBase::SetLetterSpacing(double thousandths)
{
    if (thousandths == letterSpacing_)
        return;
    letterSpacing_ = thousandths;
    Changed();
}

// With tabular digits, each digit counts as wide as the widest one, so a changing number keeps its
// width. With a cell of 9 and a colon of 4, "1:25" is 9 + 4 + 9 + 9 = 31. The text between digits
// is measured as whole runs, which keeps its kerning.
double TextBlockBase::Advance(const QFontMetricsF& metrics, const QString& text) const
{
    if (!tabular_)
        return metrics.horizontalAdvance(text);
    double cell = 0;
    for (char16_t digit = u'0'; digit <= u'9'; ++digit)
        cell = std::max(cell, metrics.horizontalAdvance(QChar(digit)));
    double width = 0;
    QString run;
    for (const QChar c : text) {
        if (IsDigit(c)) {
            width += metrics.horizontalAdvance(run) + cell;
            run.clear();
        } else {
            run += c;
        }
    }
    return width + metrics.horizontalAdvance(run);
}

// Fills lines_ and trimmed_ for one width. Unwrapped text is split at its line feeds alone;
// wrapped text is broken by QTextLayout, and what lies beyond the line limit is folded into the
// last line or dropped.
void TextBlockBase::Layout(double width)
{
    if (laidOutWidth_ == width)
        return;
    laidOutWidth_ = width;
    lines_.clear();
    trimmed_ = false;
    const QFont font = Font();
    const QFontMetricsF& metrics = Metrics();
    const bool bounded = std::isfinite(width);
    // Without a finite width there is nothing to trim against.
    const bool trims = trimming_ == TextTrimming::CharacterEllipsis && bounded;
    const auto elide = [&](const QString& text) {
        if (Advance(metrics, text) <= width)
            return text;
        trimmed_ = true;
        // The longest start that fits beside the ellipsis, found by halving: the text of a last line can be a
        // whole clipboard entry, and cutting it a character at a time measured it thousands of times.
        int fits = 0;
        int tooLong = int(text.size());
        // Here fits is a length that was accepted and tooLong one that was not. If 5 of 8
        // characters fit, the tries are 4, 6 and 5. Zero is never tested, so a very narrow width
        // still yields the ellipsis alone.
        while (tooLong - fits > 1) {
            const int middle = fits + (tooLong - fits) / 2;
            if (Advance(metrics, text.left(middle) + u'…') <= width)
                fits = middle;
            else
                tooLong = middle;
        }
        // Never end inside a character: not between a letter and its marks, nor inside a pair of surrogates or
        // an emoji's sequence. What decides that lies just around the end, so only a little past it is looked
        // at.
        if (fits > 0 && fits < text.size()) {
            QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text.left(fits + 32));
            characters.setPosition(fits);
            // toPreviousBoundary returns -1 when there is none, hence the lower limit.
            if (!characters.isAtBoundary())
                fits = int(std::max<qsizetype>(0, characters.toPreviousBoundary()));
        }
        return text.left(fits) + u'…';
    };

    if (wrapping_ == TextWrapping::NoWrap || !bounded) {
        // Line breaks in the text still start new lines.
        QStringList paragraphs = text_.split(u'\n');
        if (maxLines_ > 0 && paragraphs.size() > maxLines_) {
            paragraphs = paragraphs.mid(0, maxLines_);
            // The ellipsis marks the dropped paragraphs whatever the trimming; when trimming is
            // on, elide may shorten this line further.
            paragraphs.back() += u'…';
            trimmed_ = true;
        }
        for (const QString& paragraph : paragraphs) {
            const QString shown = trims ? elide(paragraph) : paragraph;
            lines_.push_back({shown, Advance(metrics, shown)});
        }
        return;
    }

    // The layout breaks at a line separator, not at a line feed; the two are one character each, so the lines'
    // ranges still index the text.
    QString laidOut = text_;
    laidOut.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(laidOut, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    std::vector<std::pair<int, int>> ranges;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        ranges.emplace_back(line.textStart(), line.textLength());
    }
    layout.endLayout();
    const int limit = maxLines_ > 0 ? maxLines_ : int(ranges.size());
    for (int index = 0; index < int(ranges.size()) && index < limit; ++index) {
        // True only when the limit really cuts something: with a limit of 2, the second of five
        // lines is last, but the second of two is not.
        const bool last = index == limit - 1 && index + 1 < int(ranges.size());
        // The last line starts out with all the remaining text, so that elide can fill it up to
        // the ellipsis instead of stopping at a word break.
        QString text =
            last ? text_.mid(ranges[index].first) : text_.mid(ranges[index].first, ranges[index].second);
        while (text.endsWith(u'\n'))
            text.chop(1);
        if (last) {
            // The rest may span several paragraphs but has to be shown on one line.
            text.replace(u'\n', u' ');
            text = trimming_ == TextTrimming::CharacterEllipsis
                       ? elide(text)
                       : text_.mid(ranges[index].first, ranges[index].second);
            // Without an ellipsis the remaining lines are simply left out, which counts as trimmed
            // too; elide sets the flag itself when it cuts.
            trimmed_ = trimmed_ || trimming_ != TextTrimming::CharacterEllipsis;
        }
        lines_.push_back({text, Advance(metrics, text)});
    }
}

QSizeF TextBlockBase::MeasureOverride(QSizeF available)
{
    Layout(available.width());
    double width = 0;
    for (const Line& line : lines_)
        width = std::max(width, line.Width);
    // Empty text still takes up one line, so the block does not collapse.
    const double height = text_.isEmpty() ? LineHeight() : LineHeight() * double(lines_.size());
    // Rounded up to a hundredth, 31.234 to 31.24, so that the width asked for is not below the
    // text's own.
    return {std::ceil(width * 100) / 100, height};
}

QSizeF TextBlockBase::ArrangeOverride(QSizeF size)
{
    // Given the width that its widest line asked for, the lines stay as measured: breaking them again at that
    // very width could move a last word, whose advance the line breaker rounds differently, to a line for which
    // no height was asked.
    double widest = 0;
    for (const Line& line : lines_)
        widest = std::max(widest, std::ceil(line.Width * 100) / 100);
    // Measured at 200 with a widest line of 120.34, a final width of 120.34 keeps the lines, while
    // 100 breaks them again. The smaller of the two widths is used because unwrapped lines may be
    // wider than the width they were laid out for.
    const bool fits = laidOutWidth_ >= 0 && size.width() + 0.01 >= std::min(laidOutWidth_, widest);
    Layout(fits ? laidOutWidth_ : size.width());
    return size;
}

void TextBlockBase::SetHalo(std::optional<ShadowStyle> halo)
{
    if (halo_ == halo)
        return;
    halo_ = halo;
    // Colour and blur are painted into the image, so a new style needs a new one. The padding
    // around the text changes as well, hence the geometry change.
    haloImage_ = {};
    haloKey_.clear();
    prepareGeometryChange();
    update();
}

// A blur radius of 8 gives 8 * 1.5 + 1 = 13 on each side. Overhang and DrawHalo both use this, so
// the room claimed and the image drawn agree.
double TextBlockBase::HaloPadding() const
{
    return halo_ ? std::max(0.0, halo_->BlurRadius) * 1.5 + 1 : 0;
}

Thickness TextBlockBase::Overhang() const
{
    if (!halo_)
        return {};
    const double pad = HaloPadding();
    const QPointF offset = halo_->Offset;
    // The offset adds room only on the side it moves towards: a padding of 13 and an offset of
    // 2,-3 give 13 left, 16 top, 15 right and 13 bottom.
    return Thickness(pad - std::min(0.0, offset.x()), pad - std::min(0.0, offset.y()),
                     pad + std::max(0.0, offset.x()), pad + std::max(0.0, offset.y()));
}

void TextBlockBase::Render(QPainter& painter, const QRectF& box)
{
    if (text_.isEmpty() || foreground_.IsInvisible())
        return;
    // The halo goes first so that the text lies on top of it.
    if (halo_ && halo_->Color.alpha() > 0)
        DrawHalo(painter, box);
    painter.setFont(Font());
    painter.setPen(QPen(foreground_.ToQBrush(box), 1));
    DrawLines(painter, box.width());
}

void TextBlockBase::DrawHalo(QPainter& painter, const QRectF& box)
{
    const double pad = HaloPadding();
    QString key = QString::number(box.width()) + u'x' + QString::number(box.height());
    for (const Line& line : lines_)
        key += u'\n' + line.Text;
    if (haloImage_.isNull() || key != haloKey_) {
        ++haloRebuilds_;
        haloKey_ = key;
        haloImage_ =
            QImage(QSize(int(std::ceil(box.width() + 2 * pad)), int(std::ceil(box.height() + 2 * pad))),
                   QImage::Format_ARGB32_Premultiplied);
        haloImage_.fill(Qt::transparent);
        {
            // This painter has to end before BoxBlur works on the image, which is why it has a
            // scope of its own.
            QPainter image(&haloImage_);
            image.setRenderHint(QPainter::Antialiasing);
            image.setFont(Font());
            image.setPen(QPen(halo_->Color, 1));
            // The glyphs widened by a pixel each way before the blur: thin strokes alone would leave a halo too
            // faint to set them off.
            for (const double dx : {-1.0, 0.0, 1.0})
                for (const double dy : {-1.0, 0.0, 1.0}) {
                    image.save();
                    image.translate(pad + dx, pad + dy);
                    DrawLines(image, box.width());
                    image.restore();
                }
        }
        BoxBlur(haloImage_, int(std::lround(halo_->BlurRadius / 2)));
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The image's top left lies one padding up and left of the box, so its glyphs land on the
    // text, moved by the offset.
    painter.drawImage(QRectF(box.topLeft() - QPointF(pad, pad) + halo_->Offset, QSizeF(haloImage_.size())),
                      haloImage_);
    painter.restore();
}

void TextBlockBase::DrawLines(QPainter& painter, double width) const
{
    const QFontMetricsF& metrics = Metrics();
    double cell = 0;
    if (tabular_) {
        for (char16_t digit = u'0'; digit <= u'9'; ++digit)
            cell = std::max(cell, metrics.horizontalAdvance(QChar(digit)));
    }
    const double pitch = LineHeight();
    // Baseline of the first line, with spare line height split above and below: a pitch of 24, a
    // height of 18 and an ascent of 14 give 3 + 14 = 17.
    double y = (pitch - metrics.height()) / 2 + metrics.ascent();
    for (const Line& line : lines_) {
        double x = 0;
        // A line wider than the box gets a negative start: 120 in 100 begins at -10 when centred.
        if (alignment_ == TextAlignment::Center)
            x = (width - line.Width) / 2;
        else if (alignment_ == TextAlignment::Right)
            x = width - line.Width;
        if (!tabular_) {
            painter.drawText(QPointF(x, y), line.Text);
        } else {
            QString run;
            for (const QChar c : line.Text) {
                if (!IsDigit(c)) {
                    run += c;
                    continue;
                }
                // The text collected so far is drawn before the digit, because x has to reach the
                // digit's cell first.
                painter.drawText(QPointF(x, y), run);
                x += metrics.horizontalAdvance(run);
                run.clear();
                const double advance = metrics.horizontalAdvance(c);
                // A narrow digit is centred in its cell: one 5 wide in a cell of 9 starts 2 in.
                painter.drawText(QPointF(x + (cell - advance) / 2, y), QString(c));
                x += cell;
            }
            painter.drawText(QPointF(x, y), run);
        }
        y += pitch;
    }
}

} // namespace VorleQuib
