#include "VorleQuib.App/Diagnostics/SelfAnimationProbe.h"
#include "VorleQuib.App/Program/App.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Diagnostics/WorkAudit.h"
#include "VorleQuib.Core/Updates/InstalledCopy.h"
#include "VorleQuib.Core/Updates/ProgramVersion.h"
#include "VorleQuib.Platform/Process/ProcessEnd.h"
#include "VorleQuib.Platform/ProcessStats/ProcessStats.h"
#include "VorleQuib.Platform/SingleInstance/QuitRequest.h"
#include "VorleQuib.Platform/SingleInstance/SingleInstance.h"
#include "VorleQuib.Platform/StackTrace/StackTrace.h"
#include "VorleQuib.Platform/Startup/StartupRegistration.h"
#include "VorleQuib.Platform/Window/Desktop.h"
#include "VorleQuib.Ui/Animation/MotionPreference.h"
#include "VorleQuib.Ui/Core/Element.h"

#include <QApplication>

#include <cxxabi.h>

#include <exception>
#include <typeinfo>

namespace {

/// How long the uninstaller's hook waits for a running copy to finish quitting.
constexpr VorleQuib::Seconds RunningCopyPatience = std::chrono::seconds(20);

/// Logs what ended the program before the default handling (abort) follows.
[[noreturn]] void LogUnhandled()
{
    using VorleQuib::Log::Info;
    if (const std::exception_ptr current = std::current_exception()) {
        const std::type_info* type = abi::__cxa_current_exception_type();
        int status = 0;
        char* name = type ? abi::__cxa_demangle(type->name(), nullptr, nullptr, &status) : nullptr;
        const QString typeName = QString::fromUtf8(name ? name : type ? type->name() : "unknown");
        std::free(name);
        // Where nothing caught the exception, the stack is still the thrower's.
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& error) {
            QString trace = VorleQuib::StackTrace::Of(error);
            Info("unhandled: {0}: {1}{2}", typeName, error.what(),
                 trace.isEmpty() ? VorleQuib::StackTrace::Here() : trace);
        } catch (...) {
            Info("unhandled: {0}{1}", typeName, VorleQuib::StackTrace::Here());
        }
    } else {
        Info("unhandled: terminate called without an exception{0}", VorleQuib::StackTrace::Here());
    }
    std::abort();
}

int Run(int argc, char** argv)
{
    using namespace VorleQuib;
    std::set_terminate(&LogUnhandled);
    QApplication application(argc, argv);
    // Closing the last window does not end the program; Quit does.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setApplicationName(QStringLiteral("VorleQuib"));
    QApplication::setApplicationVersion(ProgramVersion());
    ProcessEnd::Prepare();
    // The program has no animation switch of its own: the element layer follows the system's.
    MotionPreference::SetReducedWhen([] { return !Desktop::AnimationsEnabled(); });

    WorkAudit::Install(ProcessStats::ForWorkAudit());
    WorkAudit::Start(&SelfAnimationProbe::Probe);

    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    // The uninstaller's hook: launch at login goes with the program, and a running copy quits so that its files
    // can go; the user's data stays.
    if (arguments.value(0) == QStringLiteral("--uninstall")) {
        StartupRegistration::Create(InstalledCopy::StartingProgram())->SetEnabled(false);
        if (QuitRequest::Send())
            SingleInstance::Claim()->WaitForPrevious(RunningCopyPatience);
        return 0;
    }
    App app(CommandLine::Parse(arguments));
    if (!app.Launch())
        return 0;
    const int status = QApplication::exec();
    // Quitting takes the windows down, and what their trees let go of waits for a turn that no longer comes.
    SweepDetachedElements();
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    // Once the application and its windows are gone.
    VorleQuib::ProcessEnd::Now(Run(argc, argv));
}
