/*
 * Formats durations, progress figures, link titles and result details for display, and cuts
 * addresses in messages down to their hosts. Byte counts and remaining time are worded by
 * functions that the caller passes in, so ProgressDetail decides only what appears and in which
 * order. Values that are missing or blank are left out together with their separator. Nothing is
 * stored between calls.
 */
#include "VorleQuib.Core/Tray/QuibVideoText.h"

#include "VorleQuib.Core/Basics/Numbers.h"
#include "VorleQuib.Core/Tray/FileNaming.h"

#include <QDir>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>
#include <limits>

namespace VorleQuib {

namespace QuibVideoText {

namespace {

const QString Dot = QStringLiteral(" \u00b7 ");

// Caps at the largest int, infinity included, because converting a larger double to int is
// undefined behaviour.
int CeilingInt(double value)
{
    const double up = std::ceil(value);
    if (up >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return int(up);
}

} // namespace

ShortDuration Short(double seconds)
{
    // NaN fails both comparisons below and would end up in the conversion to int, so it is
    // answered here.
    if (std::isnan(seconds))
        return {0, DurationUnit::Seconds};
    if (seconds < 60)
        return {CeilingInt(seconds), DurationUnit::Seconds};
    // The unit is chosen before rounding up: 61 seconds give 2 minutes, 3600 give 1 hour and 3601
    // give 2 hours.
    if (seconds < 3600)
        return {CeilingInt(seconds / 60), DurationUnit::Minutes};
    return {CeilingInt(seconds / 3600), DurationUnit::Hours};
}

QString Percent(double fraction)
{
    // 0.125 becomes 12.5 and is shown as 12%, while 0.375 becomes 37.5 and is shown as 38%. The
    // fraction is not clamped here.
    return QString::number(Saturate<long long>(RoundEven(fraction * 100))) + u'%';
}

QString ProgressDetail(std::optional<std::int64_t> downloaded, std::optional<std::int64_t> total,
                       std::optional<double> bytesPerSecond, std::optional<double> secondsLeft,
                       const std::function<QString(double)>& timeLeft, const BytesText& bytes)
{
    QStringList parts;
    if (downloaded)
        parts << (total ? bytes(*downloaded) + " / " + bytes(*total) : bytes(*downloaded));
    // A speed under one byte per second would be cut to 0, so it is left out.
    if (bytesPerSecond && *bytesPerSecond >= 1)
        parts << bytes(Saturate<std::int64_t>(std::trunc(*bytesPerSecond))) + "/s";
    if (secondsLeft && *secondsLeft > 0)
        parts << timeLeft(*secondsLeft);
    return parts.join(Dot);
}

QString FallbackTitle(const QUrl& link)
{
    // As a person reads it: an internationalised host in its own letters.
    const QString host = link.host(QUrl::PrettyDecoded);
    if (host.size() >= 4 && host.left(4).compare(QStringLiteral("www."), Qt::CaseInsensitive) == 0)
        return host.mid(4);
    return host;
}

QString HostsOnly(const QString& message)
{
    // A scheme, then everything up to white space or a quote: that is where a token or a password would be.
    static const QRegularExpression address(QStringLiteral("\\b[A-Za-z][A-Za-z0-9+.-]*://[^\\s\"'<>]+"));
    QString result;
    qsizetype last = 0;
    auto matches = address.globalMatch(message);
    while (matches.hasNext()) {
        const auto match = matches.next();
        QString text = match.captured();
        // Punctuation that ends a sentence is not part of the address.
        while (!text.isEmpty() && QStringLiteral(".,;:!?)]").contains(text.back()))
            text.chop(1);
        result += message.mid(last, match.capturedStart() - last);
        // The encoded form keeps the host in ASCII, unlike FallbackTitle, which shows it in its
        // own letters. When no host can be read, a fixed word replaces the address so that none of
        // its text gets through.
        const QString host = QUrl(text, QUrl::TolerantMode).host(QUrl::FullyEncoded);
        result += host.isEmpty() ? QStringLiteral("(address)") : host;
        // Moves on by the shortened text, not by the whole match, so the punctuation chopped off
        // above is copied with the next stretch of the message.
        last = match.capturedStart() + text.size();
    }
    result += message.mid(last);
    return result;
}

} // namespace QuibVideoText

namespace QuibVideoResultText {

QString Detail(const QString& first, const QString& second, const std::optional<QString>& path)
{
    QStringList parts;
    for (const QString& part : {first, second})
        if (!part.trimmed().isEmpty())
            parts << part;
    if (path) {
        // Either separator: the text is only shown.
        const QString standard = QString(*path).replace(u'\\', u'/');
        // For C:/Videos/a.mp4 the part before the last slash is C:/Videos, whose last segment is
        // Videos. A bare file name has no slash and lastIndexOf gives -1; the max turns that into
        // 0, because left would return the whole string for a negative length.
        const QString folder =
            FileNaming::LastSegment(standard.left(std::max<qsizetype>(0, standard.lastIndexOf(u'/'))));
        if (!folder.trimmed().isEmpty())
            parts << folder;
    }
    return parts.join(QStringLiteral(" \u00b7 "));
}

std::optional<QString> FirstLine(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    // A CR LF pair yields an empty piece in between, which the blank check skips.
    for (const QString& piece : text->split(QRegularExpression(QStringLiteral("[\r\n]")))) {
        const QString line = piece.trimmed();
        if (!line.isEmpty())
            return line;
    }
    return std::nullopt;
}

} // namespace QuibVideoResultText
} // namespace VorleQuib
