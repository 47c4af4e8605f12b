#include "VorleQuib.Core/Basics/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace VorleQuib::Files {
namespace {

[[noreturn]] void Fail(const QString& path, const QString& reason)
{
    throw FileError(QDir::toNativeSeparators(path) + ": " + reason);
}

void Rename(const QString& from, const QString& to)
{
    // Unlike QFile::rename this never falls back to copying, which could leave two halves.
    std::error_code error;
    std::filesystem::rename(QFileInfo(from).filesystemFilePath(), QFileInfo(to).filesystemFilePath(), error);
    if (error)
        Fail(from, QString::fromLocal8Bit(error.message().c_str()));
}

} // namespace

std::optional<QByteArray> Read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (!file.exists())
            return std::nullopt;
        // It can have come into being since the first try: another process saved it first just then.
        file.unsetError();
        if (!file.open(QIODevice::ReadOnly))
            Fail(path, file.errorString());
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFile::NoError)
        Fail(path, file.errorString());
    return bytes;
}

void Replace(const QString& path, QByteArrayView bytes, Access access)
{
    QDir().mkpath(QFileInfo(path).path());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        Fail(path, file.errorString());
    if (access == Access::OwnerOnly)
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    // The flush is ours because commit does not notice when its own fails on a full disk.
    if (file.write(bytes.data(), bytes.size()) != bytes.size() || !file.flush() || !file.commit())
        Fail(path, file.errorString());
}

void MoveOver(const QString& from, const QString& to)
{
    Rename(from, to);
}

QString SetAside(const QString& path, const QString& suffix, EarlierAside earlier)
{
    const QString aside = path + suffix;
    if (earlier == EarlierAside::Numbered && QFileInfo::exists(aside)) {
        int number = 1;
        while (QFileInfo::exists(aside + QString::number(number)))
            ++number;
        Rename(aside, aside + QString::number(number));
    }
    Rename(path, aside);
    return aside;
}

QString KeepDamaged(const QString& path, const QDateTime& at)
{
    const QString base = path + ".damaged-" + at.toLocalTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = base;
    for (int number = 1; QFileInfo::exists(aside); ++number)
        aside = base + '-' + QString::number(number);
    Rename(path, aside);
    return aside;
}

} // namespace VorleQuib::Files
