#pragma once

#include "VorleQuib.Core/Basics/Errors.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

namespace VorleQuib {

class FileError : public Error {
public:
    using Error::Error;
};

namespace Files {

/// The whole file, or nothing when it does not exist. Throws FileError when it exists and cannot be read.
std::optional<QByteArray> Read(const QString& path);

enum class Access { Default, OwnerOnly };

/// Writes beside the file, flushes, then moves over it, so that the file is always either the old or the new
/// one. Creates missing folders, keeps the file's permissions and writes through a symbolic link. Throws
/// FileError.
void Replace(const QString& path, QByteArrayView bytes, Access access = Access::Default);

/// Moves a file over another in one step, so that `to` is always the old file or the new one, never missing or
/// half written. Both lie on one volume. Throws FileError, leaving both as they were.
void MoveOver(const QString& from, const QString& to);

/// What SetAside does with a file set aside earlier under the same name.
enum class EarlierAside {
    /// Kept under the name plus a number, the first one free.
    Numbered,
    /// Replaced, where a store keeps only the last.
    Replaced,
};

/// Moves a file that cannot be read to its name plus `suffix` and returns that path. Throws FileError.
QString SetAside(const QString& path, const QString& suffix = QStringLiteral(".bad"),
                 EarlierAside earlier = EarlierAside::Numbered);

/// Moves a file that could not be read to its name plus ".damaged-yyyyMMdd-HHmmss" of `at` in local time, with
/// "-1", "-2" and so on after it when that name is taken, and returns that path. Throws FileError.
QString KeepDamaged(const QString& path, const QDateTime& at);

} // namespace Files
} // namespace VorleQuib
