#include "VorleQuib.Core/Basics/AppPaths.h"
#include "VorleQuib.Core/Basics/Background.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

int main(int argc, char** argv)
{
    // The code under test edits files in the home folder and reads credentials from it.
    if (!qEnvironmentVariableIsSet("VORLEQUIB_DESKTOP")) {
        std::cerr << "Tests only run on a throw-away desktop: tools/desktop " << argv[0] << '\n';
        return 2;
    }
    testing::InitGoogleTest(&argc, argv);
    int result = 0;
    {
        QApplication application(argc, argv);
        QApplication::setQuitOnLastWindowClosed(false);
        VorleQuib::AppPaths::SetProgramFolder(QDir::cleanPath(QApplication::applicationDirPath() + "/../app"));

        result = RUN_ALL_TESTS();

        VorleQuib::Background::Drain(std::chrono::seconds(10));
        QApplication::sendPostedEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
#ifdef Q_OS_WIN
    // Under Wine, the C++ runtime's unload at process exit was seen now and then to wait forever for a lock in
    // the threads library (deleting its exception key) once the pool's threads had all ended at once, more
    // often under load. The results are written and the application is gone, so the process ends here without
    // unloading.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    TerminateProcess(GetCurrentProcess(), UINT(result));
#endif
    return result;
}
