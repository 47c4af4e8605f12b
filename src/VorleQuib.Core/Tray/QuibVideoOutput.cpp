/*
 * Parses the downloader's printed lines and folds its progress samples into one overall progress.
 * Stage recognises a line by its marker, splits the rest at tabs and hands the fields to ReadInfo
 * or ReadSample, where an unreadable field becomes an empty value instead of failing the line.
 * QuibVideoProgressTracker::Add takes such samples in the order they were printed, since it
 * detects a finished file by the change of name. The parser keeps no state, while the tracker
 * accumulates bytes and finished files, so each download needs its own tracker.
 */
#include "VorleQuib.Core/Tray/QuibVideoOutput.h"

#include "VorleQuib.Core/Basics/Numbers.h"
#include "VorleQuib.Core/Json/Json.h"
#include "VorleQuib.Core/Tray/QuibVideoCommand.h"

#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <cstring>

#include <cmath>
#include <limits>

namespace VorleQuib {

namespace {

// Blank text, the placeholder NA, malformed JSON and a JSON null all come back as nothing, so
// callers have a single case for a missing value.
std::optional<Json> ParseJson(const QString& field)
{
    const QString text = field.trimmed();
    if (text.isEmpty() || text == QStringLiteral("NA"))
        return std::nullopt;
    const QByteArray bytes = text.toUtf8();
    auto value = Json::TryParse(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    if (!value || value->IsNull())
        return std::nullopt;
    return value;
}

std::optional<double> AsNumber(const std::optional<Json>& value)
{
    if (!value || !value->IsNumber())
        return std::nullopt;
    const auto number = value->AsDouble();
    return number && std::isfinite(*number) ? number : std::nullopt;
}

std::optional<QString> Text(const QString& field)
{
    // A JSON string is decoded, so its escapes and quotes disappear. Anything else falls through
    // to the raw text: a field of 123 parses as a JSON number, not a string, and is returned as
    // the text 123.
    if (const auto value = ParseJson(field); value && value->IsString()) {
        const auto view = value->AsString().value_or(std::string_view());
        const QString text = QString::fromUtf8(view.data(), qsizetype(view.size()));
        return text.isEmpty() ? std::nullopt : std::optional(text);
    }
    const QString text = field.trimmed();
    if (text.isEmpty() || text == QStringLiteral("NA") || text == QStringLiteral("null"))
        return std::nullopt;
    return text;
}

std::optional<double> Number(const QString& field)
{
    // The C locale alone would take "1,000" for a thousand.
    static const QLocale c = [] {
        QLocale locale = QLocale::c();
        locale.setNumberOptions(QLocale::RejectGroupSeparator);
        return locale;
    }();
    bool ok = false;
    const double value = c.toDouble(field.trimmed(), &ok);
    return ok && std::isfinite(value) ? std::optional(value) : std::nullopt;
}

// Converting a double outside the range of int64 is undefined behaviour, so the ends are caught
// first. The limits are written as plus and minus 2^63, because the largest int64 has no exact
// double. Fractions are cut towards zero, 1.9 giving 1. A NaN would pass both checks; the callers
// here filter with isfinite beforehand.
std::int64_t ByteCount(double value)
{
    if (value >= 9223372036854775808.0)
        return std::numeric_limits<std::int64_t>::max();
    if (value <= -9223372036854775808.0)
        return std::numeric_limits<std::int64_t>::min();
    return std::int64_t(std::trunc(value));
}

std::optional<std::int64_t> Bytes(const std::optional<double>& value)
{
    return value ? std::optional(ByteCount(*value)) : std::nullopt;
}

QString Trimmed(const QString& line)
{
    qsizetype start = 0;
    qsizetype end = line.size();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c.isSpace(); };
    while (start < end && blank(line[start]))
        ++start;
    while (end > start && blank(line[end - 1]))
        --end;
    return line.mid(start, end - start);
}

// Fields are read by position, so the order must match the template that prints the line. The
// caller has already checked that there are seven.
QuibVideoInfo ReadInfo(const QStringList& fields)
{
    QuibVideoInfo info;
    if (const auto sizes = ParseJson(fields[5]); sizes && sizes->IsArray())
        for (const Json& item : sizes->Items())
            if (const auto size = AsNumber(item))
                info.StreamSizes.push_back(ByteCount(*size));
    // The single size stands in only when the array gave no usable number, so the same bytes are
    // not counted twice.
    if (info.StreamSizes.empty())
        if (const auto single = AsNumber(ParseJson(fields[6])))
            info.StreamSizes.push_back(ByteCount(*single));
    info.Title = Text(fields[0]);
    if (const auto thumbnail = Text(fields[1])) {
        // A malformed or relative address only leaves the thumbnail empty; the title and the other
        // fields are still kept.
        const QUrl address(*thumbnail, QUrl::StrictMode);
        if (address.isValid() && !address.isRelative())
            info.ThumbnailUrl = address;
    }
    info.Site = Text(fields[2]);
    info.Uploader = Text(fields[3]);
    info.Duration = AsNumber(ParseJson(fields[4]));
    return info;
}

// Expects seven fields, as Stage checks. The exact total in field 2 is preferred, and field 3 is
// consulted only when that one cannot be read.
QuibVideoProgressSample ReadSample(const QStringList& fields)
{
    QuibVideoProgressSample sample;
    QString percent = fields[0];
    percent.remove(u'%');
    if (const auto value = Number(percent))
        sample.Percentage = std::clamp(*value, 0.0, 100.0);
    sample.DownloadedBytes = Bytes(Number(fields[1]));
    sample.TotalBytes = Bytes(Number(fields[2]));
    if (!sample.TotalBytes)
        sample.TotalBytes = Bytes(Number(fields[3]));
    sample.BytesPerSecond = Number(fields[4]);
    sample.SecondsLeft = Number(fields[5]);
    sample.File = Text(fields[6]).value_or(QString());
    return sample;
}

} // namespace

namespace QuibVideoOutputParser {

std::optional<QuibVideoStage> Stage(const QString& line)
{
    const QString text = Trimmed(line);
    const auto fieldsAfter = [&](const char* marker) {
        // Empty fields are kept because the readers go by index; dropping one would shift every
        // later value into the wrong place.
        return text.mid(qsizetype(std::strlen(marker))).split(u'\t', Qt::KeepEmptyParts);
    };
    if (text.startsWith(QLatin1String(QuibVideoCommand::InfoMarker))) {
        const QStringList fields = fieldsAfter(QuibVideoCommand::InfoMarker);
        if (fields.size() != 7)
            return std::nullopt;
        return QuibVideoStage{QuibVideoStageKind::Info, ReadInfo(fields), std::nullopt};
    }
    if (text.startsWith(QLatin1String(QuibVideoCommand::ProgressMarker))) {
        const QStringList fields = fieldsAfter(QuibVideoCommand::ProgressMarker);
        if (fields.size() != 7)
            return std::nullopt;
        return QuibVideoStage{QuibVideoStageKind::Downloading, std::nullopt, ReadSample(fields)};
    }
    if (text.startsWith(QLatin1String(QuibVideoCommand::PostprocessMarker)))
        return QuibVideoStage{QuibVideoStageKind::Converting, std::nullopt, std::nullopt};
    return std::nullopt;
}

std::optional<QString> OutputPath(const QString& output)
{
    const QLatin1String marker(QuibVideoCommand::PathMarker);
    // Splitting at both characters turns a CR LF pair into an extra empty piece, which matches no
    // marker. The first marker line decides: if its path is empty, the result is nothing and later
    // lines are not tried.
    for (const QString& line : output.split(QRegularExpression(QStringLiteral("[\r\n]")))) {
        const QString text = line.trimmed();
        if (text.startsWith(marker)) {
            const QString rest = text.mid(marker.size());
            return rest.isEmpty() ? std::nullopt : std::optional(rest);
        }
    }
    return std::nullopt;
}

std::optional<QString> ConfirmedOutputPath(const QString& output)
{
    const auto path = OutputPath(output);
    if (!path)
        return std::nullopt;
    // Asks the file system, so a folder, a missing file or an empty one counts as no output. A
    // relative path is resolved against the current directory.
    const QFileInfo file(*path);
    if (!file.isFile() || file.size() <= 0)
        return std::nullopt;
    return file.absoluteFilePath();
}

} // namespace QuibVideoOutputParser

QuibVideoProgressTracker::Result QuibVideoProgressTracker::Add(const QuibVideoProgressSample& sample)
{
    // An empty file_ means that no named file has been seen yet, so the first sample finishes
    // nothing. On a change of name the last known count of the old file moves into completedBytes_
    // before currentBytes_ is reset.
    if (!file_.isEmpty() && sample.File != file_) {
        completedBytes_ = SaturatingAdd(completedBytes_, currentBytes_);
        currentBytes_ = 0;
        ++completedFiles_;
    }
    file_ = sample.File;
    // A sample without a byte count keeps the previous one, so that the file still adds its last
    // known bytes when the next file starts.
    if (sample.DownloadedBytes)
        currentBytes_ = *sample.DownloadedBytes;

    std::int64_t expectedSum = 0;
    for (const std::int64_t size : expected_)
        expectedSum = SaturatingAdd(expectedSum, size);
    // At least the finished files plus the current one, even if fewer sizes were expected. This
    // also keeps the divisor below from being zero.
    const int files = std::max(int(expected_.size()), completedFiles_ + 1);

    Result result;
    if (sample.DownloadedBytes)
        result.DownloadedBytes = SaturatingAdd(*sample.DownloadedBytes, completedBytes_);
    if (expectedSum > 0) {
        // Sizes are approximate, so the total grows when the real bytes exceed them. With 100 and
        // 50 expected, 100 done and 25 of 50 fetched in the second file, the total is 150 and the
        // downloaded count 125, a fraction of about 0.83.
        result.TotalBytes =
            std::max(expectedSum, std::max(SaturatingAdd(completedBytes_, sample.TotalBytes.value_or(0)),
                                           result.DownloadedBytes.value_or(0)));
    } else if (files == 1) {
        // Without expected sizes the sample's total describes one file only. It can stand for the
        // whole download while there is a single file; from the second on the total stays unknown.
        result.TotalBytes = sample.TotalBytes;
    }

    std::optional<double> fraction;
    if (result.DownloadedBytes && result.TotalBytes && *result.TotalBytes > 0)
        fraction = double(*result.DownloadedBytes) / double(*result.TotalBytes);
    else if (sample.Percentage)
        fraction = (completedFiles_ + *sample.Percentage / 100) / files;
    if (!fraction)
        return result;
    // A raised total or a new file can lower the computed value, so the highest one so far is kept
    // and reported.
    fraction_ = std::max(fraction_, std::clamp(*fraction, 0.0, 1.0));
    result.Fraction = fraction_;
    return result;
}

} // namespace VorleQuib
