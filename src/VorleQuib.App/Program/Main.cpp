#include "VorleQuib.App/Diagnostics/SelfAnimationProbe.h"
#include "VorleQuib.App/Program/App.h"
#include "VorleQuib.Core/Diagnostics/WorkAudit.h"
#include "VorleQuib.Platform/ProcessStats/ProcessStats.h"

#include <QApplication>

int main(int argc, char** argv)
{
    using namespace VorleQuib;
    QApplication application(argc, argv);
    // Closing the last window does not end the program; Quit does.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setApplicationName(QStringLiteral("VorleQuib"));
    QApplication::setApplicationVersion(QStringLiteral(VORLEQUIB_VERSION));

    WorkAudit::Install(ProcessStats::ForWorkAudit());
    WorkAudit::Start(&SelfAnimationProbe::Probe);

    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    App app(CommandLine::Parse(arguments));
    if (!app.Launch())
        return 0;
    return QApplication::exec();
}
