/*
 * Turns path text into a QPainterPath in one pass. Parse takes a command letter from Reader, pulls
 * that command's arguments and adds the segment at once; at the first thing it cannot read it
 * returns nothing and the half-built path is dropped. Between commands it carries the current
 * point, the figure's start and the last control point, on which relative coordinates, Z and the
 * smooth curves depend. Arcs go through ArcTo, which takes its start from the path itself and adds
 * cubic curves.
 */
#include "VorleQuib.Ui/Shapes/PathMarkup.h"

#include <cmath>
#include <numbers>

namespace VorleQuib::PathMarkup {
namespace {

// A cursor over the text that only moves forward. A failed Number may leave it past the characters
// it looked at, so the caller has to give up rather than read again from there.
class Reader {
public:
    explicit Reader(QStringView text) : text_(text) {}

    void SkipSeparators()
    {
        while (at_ < text_.size() && (text_[at_].isSpace() || text_[at_] == u','))
            ++at_;
    }

    bool AtEnd()
    {
        SkipSeparators();
        return at_ >= text_.size();
    }

    // Looks at one character and takes nothing, so a lone sign passes here and fails later in
    // Number.
    bool AtNumber()
    {
        SkipSeparators();
        if (at_ >= text_.size())
            return false;
        const QChar c = text_[at_];
        return c.isDigit() || c == u'-' || c == u'+' || c == u'.';
    }

    std::optional<QChar> Command()
    {
        SkipSeparators();
        if (at_ < text_.size() && text_[at_].isLetter())
            return text_[at_++];
        return std::nullopt;
    }

    // Takes the longest run that can be one number, so a sign or a second dot starts the next one
    // without a separator: "10-5" reads as 10 and -5, "1.5.5" as 1.5 and 0.5.
    std::optional<double> Number()
    {
        SkipSeparators();
        const qsizetype start = at_;
        if (at_ < text_.size() && (text_[at_] == u'-' || text_[at_] == u'+'))
            ++at_;
        bool digits = false, dot = false;
        while (at_ < text_.size() && (text_[at_].isDigit() || (text_[at_] == u'.' && !dot))) {
            dot = dot || text_[at_] == u'.';
            digits = digits || text_[at_].isDigit();
            ++at_;
        }
        if (digits && at_ < text_.size() && (text_[at_] == u'e' || text_[at_] == u'E')) {
            ++at_;
            if (at_ < text_.size() && (text_[at_] == u'-' || text_[at_] == u'+'))
                ++at_;
            while (at_ < text_.size() && text_[at_].isDigit())
                ++at_;
        }
        if (!digits)
            return std::nullopt;
        bool ok = false;
        const double value = text_.mid(start, at_ - start).toDouble(&ok);
        return ok && std::isfinite(value) ? std::optional(value) : std::nullopt;
    }

    // Takes exactly one character, because flags may be written without separators: after a
    // rotation, "0110,10" is the flags 0 and 1 and the point 10,10. Number would read 110 there.
    std::optional<bool> Flag()
    {
        SkipSeparators();
        if (at_ < text_.size() && (text_[at_] == u'0' || text_[at_] == u'1'))
            return text_[at_++] == u'1';
        return std::nullopt;
    }

private:
    // A view, so the characters have to outlive the reader.
    QStringView text_;
    qsizetype at_ = 0;
};

} // namespace

// Finds the ellipse's centre from the two end points, then walks the angle between them in pieces
// of at most a quarter turn. For example, from 0,0 to 10,10 with radii of 10, a small arc and
// sweep set, the centre comes out at 0,10, the start angle at -90 degrees and the turn at +90.
void ArcTo(QPainterPath& path, double rx, double ry, double rotationDegrees, bool largeArc, bool sweep,
           QPointF end)
{
    const QPointF start = path.currentPosition();
    if (start == end)
        return;
    rx = std::abs(rx);
    ry = std::abs(ry);
    // A flat ellipse has no curve, and the divisions below need radii other than zero.
    if (rx == 0 || ry == 0) {
        path.lineTo(end);
        return;
    }
    const double phi = rotationDegrees * std::numbers::pi / 180;
    const double cosPhi = std::cos(phi), sinPhi = std::sin(phi);
    const double dx = (start.x() - end.x()) / 2, dy = (start.y() - end.y()) / 2;
    const double x1 = cosPhi * dx + sinPhi * dy, y1 = -sinPhi * dx + cosPhi * dy;
    // Radii too small for the two points grow until the arc fits.
    const double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
    // From 0,0 to 20,0 with radii of 5, lambda is 4, so both radii double to 10 and the arc is a
    // half circle.
    if (lambda > 1) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    const double numerator = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
    const double denominator = rx * rx * y1 * y1 + ry * ry * x1 * x1;
    // After the radii have grown, the numerator should be zero but may round to just below it; the
    // limit keeps the root from giving NaN.
    double factor = denominator > 0 ? std::sqrt(std::max(0.0, numerator / denominator)) : 0;
    // Two ellipses of these radii pass through both points; the sign picks the centre that suits
    // the flags.
    if (largeArc == sweep)
        factor = -factor;
    const double cx1 = factor * rx * y1 / ry, cy1 = -factor * ry * x1 / rx;
    const double cx = cosPhi * cx1 - sinPhi * cy1 + (start.x() + end.x()) / 2;
    const double cy = sinPhi * cx1 + cosPhi * cy1 + (start.y() + end.y()) / 2;
    const auto angle = [](double ux, double uy, double vx, double vy) {
        return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
    };
    const double theta = angle(1, 0, (x1 - cx1) / rx, (y1 - cy1) / ry);
    double delta = angle((x1 - cx1) / rx, (y1 - cy1) / ry, (-x1 - cx1) / rx, (-y1 - cy1) / ry);
    // atan2 gives the short way round, between minus and plus half a turn. A full turn is added or
    // taken off when that runs against the sweep.
    if (!sweep && delta > 0)
        delta -= 2 * std::numbers::pi;
    else if (sweep && delta < 0)
        delta += 2 * std::numbers::pi;

    // The small subtraction keeps a quarter turn that rounds slightly high from becoming two
    // pieces; 270 degrees gives three.
    const int segments = std::max(1, int(std::ceil(std::abs(delta) / (std::numbers::pi / 2) - 1e-9)));
    const double step = delta / segments;
    // Length of the control arms relative to the derivative, about 0.5523 for a quarter turn. It
    // takes the sign of the step, so the arms also point the right way when the angle falls.
    const double k = 4.0 / 3.0 * std::tan(step / 4);
    const auto point = [&](double t) {
        const double x = rx * std::cos(t), y = ry * std::sin(t);
        return QPointF(cosPhi * x - sinPhi * y + cx, sinPhi * x + cosPhi * y + cy);
    };
    const auto derivative = [&](double t) {
        const double x = -rx * std::sin(t), y = ry * std::cos(t);
        return QPointF(cosPhi * x - sinPhi * y, sinPhi * x + cosPhi * y);
    };
    double t = theta;
    for (int index = 0; index < segments; ++index) {
        const double next = t + step;
        // The last piece ends on the given point itself, so rounding leaves no gap before the next
        // segment.
        const QPointF to = index == segments - 1 ? end : point(next);
        path.cubicTo(point(t) + derivative(t) * k, to - derivative(next) * k, to);
        t = next;
    }
}

// Blank text is well formed and gives an empty path.
std::optional<QPainterPath> Parse(QStringView markup)
{
    Reader reader(markup);
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    QPointF current, figureStart, lastControl;
    QChar previous;
    // The current command; a null character until the first one.
    QChar command;
    while (!reader.AtEnd()) {
        // Without a new letter the last command repeats: "L 10,0 10,10" draws two lines. F and Z
        // clear the command, so a bare number after them is an error.
        if (const std::optional<QChar> next = reader.Command())
            command = *next;
        else if (command.isNull() || !reader.AtNumber())
            return std::nullopt;
        const QChar c = command.toUpper();
        const bool relative = command.isLower();
        const auto number = [&]() { return reader.Number(); };
        // Relative points count from where the command began, since current moves only after all
        // its arguments are read.
        const auto pointArg = [&]() -> std::optional<QPointF> {
            const auto x = number();
            const auto y = x ? number() : std::nullopt;
            if (!y)
                return std::nullopt;
            return relative ? current + QPointF(*x, *y) : QPointF(*x, *y);
        };
        if (c == u'F') {
            const auto rule = reader.Flag();
            if (!rule)
                return std::nullopt;
            path.setFillRule(*rule ? Qt::WindingFill : Qt::OddEvenFill);
            command = QChar();
            continue;
        }
        if (c == u'Z') {
            path.closeSubpath();
            current = figureStart;
            previous = c;
            command = QChar();
            continue;
        }
        if (c == u'M') {
            const auto to = pointArg();
            if (!to)
                return std::nullopt;
            path.moveTo(*to);
            current = figureStart = *to;
            // Further pairs after a move are lines.
            command = relative ? u'l' : u'L';
        } else if (c == u'L') {
            const auto to = pointArg();
            if (!to)
                return std::nullopt;
            path.lineTo(*to);
            current = *to;
        } else if (c == u'H' || c == u'V') {
            const auto value = number();
            if (!value)
                return std::nullopt;
            QPointF to = current;
            if (c == u'H')
                to.setX(relative ? current.x() + *value : *value);
            else
                to.setY(relative ? current.y() + *value : *value);
            path.lineTo(to);
            current = to;
        } else if (c == u'C' || c == u'S') {
            std::optional<QPointF> first;
            if (c == u'C')
                first = pointArg();
            else
                first = (previous == u'C' || previous == u'S') ? current * 2 - lastControl : current;
            const auto second = first ? pointArg() : std::nullopt;
            const auto to = second ? pointArg() : std::nullopt;
            if (!to)
                return std::nullopt;
            path.cubicTo(*first, *second, *to);
            lastControl = *second;
            current = *to;
        } else if (c == u'Q' || c == u'T') {
            std::optional<QPointF> control;
            if (c == u'Q')
                control = pointArg();
            else
                control = (previous == u'Q' || previous == u'T') ? current * 2 - lastControl : current;
            const auto to = control ? pointArg() : std::nullopt;
            if (!to)
                return std::nullopt;
            path.quadTo(*control, *to);
            lastControl = *control;
            current = *to;
        } else if (c == u'A') {
            // Each argument is read only if the one before it was there, so a single test of the
            // last one covers them all.
            const auto rx = number();
            const auto ry = rx ? number() : std::nullopt;
            const auto rotation = ry ? number() : std::nullopt;
            const auto large = rotation ? reader.Flag() : std::nullopt;
            const auto sweep = large ? reader.Flag() : std::nullopt;
            const auto to = sweep ? pointArg() : std::nullopt;
            if (!to)
                return std::nullopt;
            ArcTo(path, *rx, *ry, *rotation, *large, *sweep, *to);
            current = *to;
        } else {
            return std::nullopt;
        }
        previous = c;
    }
    return path;
}

} // namespace VorleQuib::PathMarkup
