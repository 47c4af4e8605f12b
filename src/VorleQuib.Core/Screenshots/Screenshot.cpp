/*
 * Decides which files count as screenshots, how they are ordered, what a new one is called and how
 * its age is put. Nothing here touches the disk: the caller passes in the list, the test for names
 * in use and the current time.
 */
#include "VorleQuib.Core/Screenshots/Screenshot.h"

#include <algorithm>
#include <limits>

namespace VorleQuib {

bool ScreenshotFiles::IsImage(const QString& path)
{
    // The folders are cut off first, so that the dot in "shots.png/readme" is not taken for the
    // file's own.
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0)
        return false;
    const QStringView extension = QStringView(name).mid(dot);
    return std::ranges::any_of(ImageExtensions, [extension](const QString& known) {
        return extension.compare(known, Qt::CaseInsensitive) == 0;
    });
}

std::vector<Screenshot> ScreenshotFiles::Recent(std::vector<Screenshot> screenshots, std::size_t count)
{
    std::erase_if(screenshots, [](const Screenshot& shot) { return !IsImage(shot.Path); });
    std::ranges::stable_sort(screenshots, [](const Screenshot& a, const Screenshot& b) {
        // Names decide only between equal times; the stable sort keeps the given order where they
        // differ in case alone.
        if (a.Taken != b.Taken)
            return a.Taken > b.Taken;
        return a.Name().compare(b.Name(), Qt::CaseInsensitive) < 0;
    });
    // Without this test, resize would fill a short list up with empty screenshots.
    if (screenshots.size() > count)
        screenshots.resize(count);
    return screenshots;
}

QString ScreenshotFiles::FileName(const QDateTime& localTime, const std::function<bool(const QString&)>& taken)
{
    // Written by hand so that the digits are ASCII whatever the locale.
    const QDate date = localTime.date();
    const QTime time = localTime.time();
    const auto two = [](int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); };
    const QString stem =
        QStringLiteral("Screenshot %1-%2-%3 %4%5%6")
            .arg(date.year(), 4, 10, QLatin1Char('0'))
            .arg(two(date.month()), two(date.day()), two(time.hour()), two(time.minute()), two(time.second()));
    QString candidate = stem + QStringLiteral(".png");
    // The plain name counts as the first, hence the start at 2. Only a false from `taken` ends the
    // loop.
    for (int counter = 2; taken(candidate); ++counter)
        candidate = QStringLiteral("%1 (%2).png").arg(stem).arg(counter);
    return candidate;
}

namespace {

std::int32_t Saturated(qint64 value)
{
    // Only the upper end is capped, as Age passes no negative values.
    return std::int32_t(std::min<qint64>(value, std::numeric_limits<std::int32_t>::max()));
}

} // namespace

ScreenshotAge ScreenshotFiles::Age(const QDateTime& taken, const QDateTime& now)
{
    const qint64 seconds = taken.secsTo(now);
    // A time after `now` gives negative seconds and so lands here too.
    if (seconds < 60)
        return {QStringLiteral("Now"), 0};
    if (seconds < 3600)
        return {QStringLiteral("Minutes"), Saturated(seconds / 60)};
    // Calendar days, not spans of 24 hours: taken at 23:00 and seen at 01:00, a shot is 7200
    // seconds old but reads "Yesterday", while 08:00 to 20:00 on one day gives 12 hours.
    const qint64 days = taken.toLocalTime().date().daysTo(now.toLocalTime().date());
    if (days == 0)
        return {QStringLiteral("Hours"), Saturated(seconds / 3600)};
    if (days > 1)
        return {QStringLiteral("Days"), Saturated(days)};
    return {QStringLiteral("Yesterday"), 0};
}

} // namespace VorleQuib
