/*
 * Opens the tour and the what's-new window, by itself shortly after the start or on command, and
 * records what the user has seen. Register has to run first: it stores the settings pointer and
 * hooks the host's start and stop. The start arms a timer that leads to AtLaunch, and both that
 * and the commands end in ShowTour and ShowWhatsNew, which share ShowOne. The static methods work
 * on one shared State, whose pointers turn null when their objects are destroyed.
 */
#include "VorleQuib.App/Features/Onboarding/OnboardingFeature.h"

#include "VorleQuib.App/Features/Onboarding/OnboardingWindow.h"
#include "VorleQuib.App/Features/Onboarding/WhatsNewWindow.h"
#include "VorleQuib.App/Host/FeatureHost.h"
#include "VorleQuib.Core/Basics/Errors.h"
#include "VorleQuib.Core/Basics/Files.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Basics/Timer.h"
#include "VorleQuib.Core/Onboarding/Changelog.h"
#include "VorleQuib.Core/Onboarding/OnboardingTour.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Core/Updates/ProgramVersion.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSignalBlocker>

#include <memory>

namespace VorleQuib {

namespace {

const QString CompletedKey = QStringLiteral("onboardingCompleted");
const QString LastVersionKey = QStringLiteral("lastVersionNumber");

struct State {
    QPointer<SettingsStore> Settings;
    QPointer<OnboardingWindow> Tour;
    QPointer<WhatsNewWindow> WhatsNew;
    std::unique_ptr<Timer> LaunchTimer;
};

// Made at the first call, so it does not depend on the order in which static objects are set up.
State& Shared()
{
    static State state;
    return state;
}

/// Brings the open window of a kind to the front, or makes one (deleted when closed). A failure is logged as
/// "`what` failed to open: " and leaves no window.
template <class Window, class Make>
void ShowOne(QPointer<Window>& open, const char* what, Make make)
{
    try {
        // The pointer is set only after `make` has returned. If `make` throws, it is still null
        // and the handler below has nothing to delete; if BringToFront throws, the window is
        // deleted.
        if (!open) {
            Window* window = make();
            window->setAttribute(Qt::WA_DeleteOnClose);
            open = window;
        }
        open->BringToFront();
    } catch (const std::exception& error) {
        Log::Info(QString::fromUtf8(what) + " failed to open: " + Describe(error));
        // The deletion waits for the event loop, but the pointer is cleared at once, so the next
        // request makes a new window.
        if (open)
            open->deleteLater();
        open = nullptr;
    }
}

QString Flag(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

} // namespace

void OnboardingFeature::Register(FeatureHost& host)
{
    Shared().Settings = &host.Settings;
    host.Settings.KeepOnReset({CompletedKey, LastVersionKey});
    host.Commands.insert_or_assign(QStringLiteral("onboarding.show"), [] { ShowTour(); });
    host.Commands.insert_or_assign(QStringLiteral("whatsnew.show"), [] { ShowWhatsNew(); });
    host.Started.push_back([] {
        State& state = Shared();
        state.LaunchTimer = std::make_unique<Timer>();
        state.LaunchTimer->Start(Milliseconds(600), [] {
            // The timer may not be destroyed from its own action; it is dropped at the stop.
            Shared().LaunchTimer->Stop();
            AtLaunch(QCoreApplication::arguments());
        });
    });
    host.Stopped.push_back([] {
        State& state = Shared();
        // Stopping the timer first means that a stop within the first 600 ms opens no window.
        if (state.LaunchTimer)
            state.LaunchTimer->Stop();
        // A tour closed now still counts as completed, but no view is told: the windows are going away, and a
        // layout pass now would build elements that nothing frees.
        const QSignalBlocker quiet(state.Settings.data());
        if (state.Tour)
            state.Tour->close();
        if (state.WhatsNew)
            state.WhatsNew->close();
    });
}

bool OnboardingFeature::DueAtLaunch(SettingsStore& settings, const QStringList& arguments)
{
    if (arguments.contains(QStringLiteral("--onboarding")))
        return true;
    // A missing key reads as false, so a first run counts as not completed.
    return OnboardingTour::ShouldShowAtLaunch(settings.GetValue<bool>(CompletedKey, false), arguments);
}

void OnboardingFeature::AtLaunch(const QStringList& arguments)
{
    SettingsStore* settings = Shared().Settings;
    if (!settings)
        return;
    const QString current = ProgramVersion();
    // Read before the new version is stored below, because the what's-new decision compares the
    // two. "0" stands for no recorded version.
    const QString last = settings->GetValue<QString>(LastVersionKey, QStringLiteral("0"));
    const bool tour = DueAtLaunch(*settings, arguments);
    // A due tour holds the what's-new window back, unless "--whatsnew" asks for it; then both
    // open.
    const bool whatsNew =
        arguments.contains(QStringLiteral("--whatsnew")) || (!tour && Changelog::ShouldShow(last, current));
    // Recorded even when the tour held the news back, so this update is not announced at the next
    // launch.
    if (last != current)
        settings->SetValue(LastVersionKey, current);
    Log::Info("onboarding: version " + last + " -> " + current + ", tour=" + Flag(tour) +
              ", whatsNew=" + Flag(whatsNew));
    if (tour)
        ShowTour();
    if (whatsNew)
        ShowWhatsNew();
}

void OnboardingFeature::ShowTour()
{
    State& state = Shared();
    // Also null once the store has been destroyed.
    if (!state.Settings) {
        Log::Info("onboarding: tour asked for before the feature was registered");
        return;
    }
    ShowOne(state.Tour, "onboarding window", [&state] {
        auto* window = new OnboardingWindow(*state.Settings);
        // Finishing and closing both count as completion. When both happen, the second call finds
        // the flag set and returns.
        window->Finished.Add(*window, [] { MarkCompleted(); });
        window->Closed.Add(*window, [] {
            // Cleared here and not left to the window's deletion, so that a request right after
            // the closing makes a new window.
            Shared().Tour = nullptr;
            MarkCompleted();
        });
        return window;
    });
}

void OnboardingFeature::MarkCompleted()
{
    SettingsStore* settings = Shared().Settings;
    if (!settings || settings->GetValue<bool>(CompletedKey, false))
        return;
    settings->SetValue(CompletedKey, true);
    try {
        // Just FileError is handled here; another exception passes to the caller.
        settings->Save();
    } catch (const FileError& error) {
        // Kept in memory: the next ordinary save writes it.
        Log::Info(QStringLiteral("onboarding: completion not saved yet: ") + error.what());
    }
}

// Uses no settings, so unlike the tour it works before Register has run.
void OnboardingFeature::ShowWhatsNew()
{
    ShowOne(Shared().WhatsNew, "what's new window", [] {
        auto* window = new WhatsNewWindow(ProgramVersion());
        window->Closed.Add(*window, [] { Shared().WhatsNew = nullptr; });
        return window;
    });
}

// Null when no tour is open.
OnboardingWindow* OnboardingFeature::TourWindow()
{
    return Shared().Tour;
}

WhatsNewWindow* OnboardingFeature::WhatsNewWindowShown()
{
    return Shared().WhatsNew;
}

} // namespace VorleQuib
