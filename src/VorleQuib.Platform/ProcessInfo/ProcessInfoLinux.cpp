/*
 * Answers from a process's folder in /proc, read anew by each call, with no state kept between
 * calls. ImagePath follows the exe link and StartTime takes its number from the stat file through
 * ProcStat. Describe and ProcessesNamed both go through ProcessName, so a name that one reports is
 * a name that the other finds.
 */
#include "VorleQuib.Platform/ProcessInfo/ProcessInfo.h"

#include "VorleQuib.Platform/ProcessInfo/Linux/ProcStat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace VorleQuib::ProcessInfo {
namespace {

QString ProcFile(std::int32_t processId, const char* name)
{
    return QStringLiteral("/proc/%1/%2").arg(processId).arg(QLatin1String(name));
}

/// The executable's name, or the short name the kernel keeps when the executable is hidden (another user's).
QString ProcessName(std::int32_t processId)
{
    QString name = QFileInfo(QFile::symLinkTarget(ProcFile(processId, "exe"))).fileName();
    if (name.isEmpty()) {
        // The kernel cuts this name to 15 bytes and ends it with a line feed, which trimmed()
        // takes off.
        QFile comm(ProcFile(processId, "comm"));
        if (comm.open(QIODevice::ReadOnly))
            name = QString::fromUtf8(comm.readAll()).trimmed();
    }
    return name;
}

} // namespace

std::optional<QString> ImagePath(std::int32_t processId, std::uint32_t* error)
{
    const QString path = processId > 0 ? QFile::symLinkTarget(ProcFile(processId, "exe")) : QString();
    if (path.isEmpty()) {
        // An empty link target does not tell why, so the stat file decides: if it exists, the
        // process runs but hides its executable (EACCES), otherwise there is no such process
        // (ESRCH).
        if (error)
            *error = QFileInfo::exists(ProcFile(processId, "stat")) ? EACCES : ESRCH;
        return std::nullopt;
    }
    return path;
}

std::optional<std::int64_t> StartTime(std::int32_t processId)
{
    const auto fields = processId > 0 ? ProcStat::FieldsAfterName(ProcFile(processId, "stat")) : std::nullopt;
    // The start time is the 22nd field.
    constexpr int StartTime = 22 - 3;
    // The index is 19, so the list needs at least 20 entries.
    if (!fields || fields->size() <= StartTime)
        return std::nullopt;
    bool ok = false;
    // Counted in clock ticks since boot, so values compare only within one boot.
    const qint64 start = (*fields)[StartTime].toLongLong(&ok);
    return ok ? std::optional<std::int64_t>(start) : std::nullopt;
}

std::optional<Description> Describe(std::int32_t processId)
{
    if (processId <= 0)
        return std::nullopt;
    const QString name = ProcessName(processId);
    if (name.isEmpty())
        return std::nullopt;
    return Description{.ProcessName = name, .FileDescription = {}};
}

QString FileDescription(const QString&)
{
    // Executables carry no description of themselves here.
    return {};
}

std::vector<std::int32_t> ProcessesNamed(const QString& name)
{
    std::vector<std::int32_t> found;
    if (name.isEmpty())
        return found;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool ok = false;
        const int processId = entry.toInt(&ok);
        // Entries such as "self" or "sys" fail the conversion and drop out. A process that ends
        // during the walk yields an empty name, which cannot match as `name` is not empty.
        if (ok && processId > 0 && ProcessName(processId).compare(name, Qt::CaseInsensitive) == 0)
            found.push_back(processId);
    }
    return found;
}

} // namespace VorleQuib::ProcessInfo
