// VorleQuibUpdate --apply PROCESS-ID [-- ARGUMENT...]
// Waits for the program with that identifier to end, installs the release that waits in the installed copy's
// "packages" folder, and starts the copy again with the arguments after "--". Whatever fails, also a program
// that does not end, the version that was current stays current and is the one started.
#include "ProcessWait.h"

#include "VorleQuib.Core/Basics/AppPaths.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Updates/InstalledCopy.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace {

#ifdef _WIN32
constexpr const char* ProgramName = "VorleQuib.exe";
#else
constexpr const char* ProgramName = "VorleQuib";
#endif

} // namespace

int main(int argc, char** argv)
{
    using namespace VorleQuib;
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const qsizetype apply = arguments.indexOf(QStringLiteral("--apply"));
    if (apply < 0 || apply + 1 >= arguments.size())
        return 2;
    bool valid = false;
    const qint64 processId = arguments[apply + 1].toLongLong(&valid);
    if (!valid)
        return 2;

    Log::Open(AppPaths::Data(QStringLiteral("logs/updater.log")));
    const auto copy = InstalledCopy::Locate(QCoreApplication::applicationDirPath());
    if (!copy) {
        Log::Info("updater: {0} is not an installed copy", QCoreApplication::applicationDirPath());
        return 1;
    }
    // Given up after two minutes, the program that is there starts all the same, so the user is not left with
    // none; the release still waits for the next restart.
    const bool ended = WaitForProcessEnd(processId, std::chrono::minutes(2));
    if (!ended)
        Log::Info("updater: process {0} did not end within 2 minutes", processId);
    const QString launcher = copy->FinishUpdate(ended, QString::fromLatin1(ProgramName));
    const qsizetype rest = arguments.indexOf(QStringLiteral("--"), apply + 2);
    const QStringList restart = rest < 0 ? QStringList() : arguments.mid(rest + 1);
    if (!QProcess::startDetached(launcher, restart, copy->Root())) {
        Log::Info("updater: cannot start {0}", launcher);
        return 1;
    }
    return 0;
}
