#include "VorleQuib.Platform/ProcessStats/ProcessStats.h"

#include "VorleQuib.Platform/ProcessInfo/Linux/ProcStat.h"

#include <QDir>
#include <QFile>

#include <pthread.h>
#include <unistd.h>

namespace VorleQuib {
namespace {

/// User and system time from a "stat" file of /proc; nothing when it is gone (the thread ended).
std::optional<Milliseconds> ReadStat(const QString& path)
{
    const auto fields = ProcStat::FieldsAfterName(path);
    // User time is field 14 and system time 15.
    if (!fields || fields->size() < 13)
        return std::nullopt;
    static const double tick = 1000.0 / double(sysconf(_SC_CLK_TCK));
    return Milliseconds(((*fields)[11].toDouble() + (*fields)[12].toDouble()) * tick);
}

} // namespace

ProcessTimes ProcessStats::Read()
{
    ProcessTimes times;
    times.Processor = ReadStat("/proc/self/stat").value_or(Milliseconds{});
    for (const QString& id : QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (const auto processor = ReadStat("/proc/self/task/" + id + "/stat"))
            times.Threads.push_back({id.toULongLong(), *processor});
    }
    return times;
}

std::uint64_t ProcessStats::CurrentThreadId()
{
    return static_cast<std::uint64_t>(gettid());
}

QString ProcessStats::CurrentThreadName()
{
    char name[64] = {};
    if (pthread_getname_np(pthread_self(), name, sizeof name) != 0)
        return {};
    return QString::fromUtf8(name);
}

void ProcessStats::NameCurrentThread(const QString& name)
{
    QByteArray bytes = name.toUtf8();
    // 15 bytes and the ending zero; the cut must not split a character.
    constexpr qsizetype limit = 15;
    if (bytes.size() > limit) {
        qsizetype end = limit;
        while (end > 0 && (bytes[end] & 0xC0) == 0x80)
            --end;
        bytes.truncate(end);
    }
    pthread_setname_np(pthread_self(), bytes.constData());
}

} // namespace VorleQuib
