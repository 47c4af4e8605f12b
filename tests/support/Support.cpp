/*
 * Helpers that tests share for printing values, running programs, handling files, waiting and
 * collecting log lines. WaitUntil blocks its caller but keeps the event loop turning through
 * RunPendingEvents between looks at its condition. WriteFile and RunToEnd report trouble as
 * non-fatal test failures and still return a result.
 */
#include "support/Support.h"

#include "VorleQuib.Core/Basics/Files.h"
#include "VorleQuib.Core/Basics/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#ifdef _WIN32
#include <windows.h>
#endif

void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text << '"';
}

void PrintTo(const QByteArray& bytes, std::ostream* out)
{
    *out << testing::PrintToString(bytes.toStdString());
}

std::ostream& operator<<(std::ostream& out, const QString& text)
{
    return out << text.toStdString();
}

namespace VorleQuib {

bool RunsUnderWine()
{
#ifdef _WIN32
    // Wine's ntdll exports this function and the one of Windows does not.
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
#else
    return false;
#endif
}

bool ProcessEnded(const QString& pid)
{
    QFile stat("/proc/" + pid.trimmed() + "/stat");
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    // The state follows the name, which is in brackets and may hold any character.
    const QByteArray text = stat.readAll();
    // In "42 (a) b) Z 1" the last bracket is at 8, so the state is read at 10; the first bracket
    // would give "b".
    return text.mid(text.lastIndexOf(')') + 2, 1) == "Z";
}

QString ShippedProgram(const QString& relativePath)
{
    QString path = QCoreApplication::applicationDirPath() + "/../app/" + relativePath;
#ifdef _WIN32
    path += ".exe";
#endif
    return path;
}

QString WriteFile(const QString& path, const QByteArray& bytes, bool executable)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    EXPECT_EQ(file.write(bytes), bytes.size()) << path.toStdString();
    // Flushes the bytes, and Linux refuses to execute a file that is still open for writing.
    file.close();
    if (executable)
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

ProgramExit RunToEnd(const QString& program, const QStringList& arguments, const QByteArray& input)
{
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForStarted(10000)) << program;
    process.write(input);
    // Without the end of input, a program that reads until then would never finish.
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(30000)) << program;
    return {process.readAllStandardOutput(), process.readAllStandardError(), process.exitCode()};
}

void PrintTo(const Json& json, std::ostream* out)
{
    *out << json.Write();
}

bool WaitUntil(const std::function<bool()>& condition, Seconds patience)
{
    // The time is checked before each turn, so a patience of zero returns false without asking the
    // condition.
    for (const Stopwatch clock; clock.Elapsed() < patience; QThread::msleep(1)) {
        RunPendingEvents();
        if (condition())
            return true;
    }
    return false;
}

void RunPendingEvents()
{
    for (int turn = 0; turn < 4; ++turn) {
        QCoreApplication::processEvents();
        // processEvents leaves objects given to deleteLater alive when no loop is running, so
        // their deletion is sent explicitly; what their destructors queue is delivered on the next
        // turn.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

QString TempFolder::Path(const QString& name) const
{
    return name.isEmpty() ? folder_.path() : folder_.filePath(name);
}

QString TempFolder::Write(const QString& name, const QByteArray& bytes) const
{
    Files::Replace(Path(name), bytes);
    return Path(name);
}

QByteArray TempFolder::Read(const QString& name) const
{
    return Files::Read(Path(name)).value_or(QByteArray());
}

LogCapture::LogCapture()
{
    Log::Listen([this](const QString& message) {
        // Messages may be logged from other threads while the test reads the lines.
        const std::scoped_lock guard(lock_);
        lines_ += message;
    });
}

LogCapture::~LogCapture()
{
    // The listener holds this object's address, so it has to go before the lines do.
    Log::Listen({});
}

QStringList LogCapture::Lines() const
{
    const std::scoped_lock guard(lock_);
    return lines_;
}

} // namespace VorleQuib
