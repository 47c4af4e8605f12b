/*
 * Appends timestamped lines to one text file and keeps early lines in a bounded buffer until Open
 * names the file. Open writes that buffer as the file's first content; from then on Info opens and
 * closes the file for each line. One lock guards path, buffer and listener.
 */
#include "VorleQuib.Core/Basics/Log.h"

#include "VorleQuib.Core/Basics/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTime>

#include <mutex>

namespace VorleQuib::Log {
namespace {

constexpr qsizetype MaxEarlyBytes = 64 * 1024;

struct State {
    // Recursive because the listener runs under the lock and may log something itself.
    std::recursive_mutex WriteLock;
    QString LogPath;
    QByteArray EarlyLines;
    std::function<void(const QString&)> Listener;
};

/// Never destroyed: threads may still log while the process ends.
State& Shared()
{
    static State& state = *new State;
    return state;
}

void Write(const QString& path, QIODevice::OpenMode mode, const QByteArray& bytes)
{
    // There is nowhere to report that the log cannot be written.
    if (QFile file(path); file.open(mode))
        file.write(bytes);
}

} // namespace

void Open(const QString& path)
{
    State& state = Shared();
    const std::scoped_lock lock(state.WriteLock);
    state.LogPath = path;
    QDir().mkpath(QFileInfo(path).path());
    Write(path, QIODevice::WriteOnly | QIODevice::Truncate, std::exchange(state.EarlyLines, {}));
}

QString DefaultPath()
{
    return AppPaths::Data("logs/vorlequib.log");
}

void Info(const QString& message) noexcept
{
    // Stamped before the lock is taken, so lines from two threads can stand slightly out of order.
    const QByteArray line = (QTime::currentTime().toString(u"HH:mm:ss.zzz ") + message + "\r\n").toUtf8();
    State& state = Shared();
    const std::scoped_lock lock(state.WriteLock);
    // The size is checked before adding, so the last line may pass the limit. Later early lines
    // miss the file but still reach the listener.
    if (!state.LogPath.isEmpty())
        Write(state.LogPath, QIODevice::Append, line);
    else if (state.EarlyLines.size() < MaxEarlyBytes)
        state.EarlyLines += line;
    if (state.Listener)
        state.Listener(message);
}

void Listen(std::function<void(const QString&)> listener)
{
    const std::scoped_lock lock(Shared().WriteLock);
    Shared().Listener = std::move(listener);
}

} // namespace VorleQuib::Log
