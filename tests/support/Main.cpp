#include "VorleQuib.Core/Basics/AppPaths.h"
#include "VorleQuib.Core/Basics/Background.h"
#include "VorleQuib.Platform/Process/ProcessEnd.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <iostream>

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
    // As the program ends: the libraries' tidying at exit is skipped on both systems.
    VorleQuib::ProcessEnd::Now(result);
}
