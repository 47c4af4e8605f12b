#pragma once

#include <QDateTime>
#include <QFileInfo>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace VorleQuib {

/// An image file in the Screenshots folder.
struct Screenshot {
    QString Path;
    /// When it was taken: the file's last write, in UTC, when listed from the folder.
    QDateTime Taken;

    QString Name() const { return QFileInfo(Path).fileName(); }

    friend bool operator==(const Screenshot&, const Screenshot&) = default;
};

/// How long ago a screenshot was taken: the catalogue key's ending ("Now", "Minutes", "Hours", "Yesterday",
/// "Days") and its count (0 for "Now" and "Yesterday").
struct ScreenshotAge {
    QString Suffix;
    std::int32_t Count = 0;

    friend bool operator==(const ScreenshotAge&, const ScreenshotAge&) = default;
};

/// The rules of the Screenshots folder's files.
namespace ScreenshotFiles {

/// The extensions counted as images, compared without regard to case.
inline const QStringList ImageExtensions = {QStringLiteral(".png"),  QStringLiteral(".jpg"),
                                            QStringLiteral(".jpeg"), QStringLiteral(".gif"),
                                            QStringLiteral(".bmp"),  QStringLiteral(".webp")};

/// Whether the file name's extension, from its last "." on, is one of the image extensions.
bool IsImage(const QString& path);

/// The images among `screenshots`, newest first and, at the same time, by name ignoring case; at most `count`.
std::vector<Screenshot> Recent(std::vector<Screenshot> screenshots, std::size_t count);

/// "Screenshot 2024-03-05 071502.png" for that local time, or with " (2)", " (3)" and so on before ".png" while
/// `taken` says that the name is in use.
QString FileName(const QDateTime& localTime, const std::function<bool(const QString&)>& taken);

/// The age of `taken` at `now`, compared as instants and, beyond an hour, by the local calendar dates.
ScreenshotAge Age(const QDateTime& taken, const QDateTime& now);

} // namespace ScreenshotFiles
} // namespace VorleQuib
