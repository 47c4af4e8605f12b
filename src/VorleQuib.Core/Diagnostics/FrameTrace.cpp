/*
 * Appends one line of text per call to a file that an environment variable names. File opens it on
 * first use and keeps the outcome for the rest of the run, so Enabled and Write share one decision
 * and a failed open is not tried again.
 */
#include "VorleQuib.Core/Diagnostics/FrameTrace.h"

#include <QFile>

#include <chrono>
#include <memory>

namespace VorleQuib::FrameTrace {
namespace {

QFile* File()
{
    static const std::unique_ptr<QFile> file = []() -> std::unique_ptr<QFile> {
        const QString path = qEnvironmentVariable("VORLEQUIB_FRAME_TRACE");
        if (path.isEmpty())
            return nullptr;
        auto opened = std::make_unique<QFile>(path);
        // Unbuffered, so that a line is handed to the system at once and outlives a crash of the
        // program.
        if (!opened->open(QIODevice::Append | QIODevice::Unbuffered))
            return nullptr;
        return opened;
    }();
    return file.get();
}

} // namespace

bool Enabled()
{
    return File() != nullptr;
}

void Write(std::string_view kind, double milliseconds, QStringView detail)
{
    QFile* file = File();
    if (!file)
        return;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const double wall = std::chrono::duration<double, std::milli>(now).count();
    const QString line = QStringLiteral("%1 %2 %3 %4\n")
                             .arg(wall, 0, 'f', 3)
                             .arg(QLatin1String(kind.data(), qsizetype(kind.size())))
                             .arg(milliseconds, 0, 'f', 3)
                             .arg(detail);
    file->write(line.toUtf8());
}

} // namespace VorleQuib::FrameTrace
