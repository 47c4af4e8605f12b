#include "VorleQuib.App/Program/App.h"

#include "VorleQuib.App/Diagnostics/WinRTTypeProbe.h"
#include "VorleQuib.App/Features/Media/Service/MediaService.h"
#include "VorleQuib.App/Features/Updates/UpdateService.h"
#include "VorleQuib.App/Host/FeatureRegistry.h"
#include "VorleQuib.App/Host/TrayIcon.h"
#include "VorleQuib.App/Overlay/Manager/OverlayManager.h"
#include "VorleQuib.App/Settings/SettingsSections.h"
#include "VorleQuib.App/Settings/Window/SettingsWindow.h"
#include "VorleQuib.Core/Basics/AppPaths.h"
#include "VorleQuib.Core/Basics/Background.h"
#include "VorleQuib.Core/Basics/Enums.h"
#include "VorleQuib.Core/Basics/Errors.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Net/ServiceAddresses.h"
#include "VorleQuib.Core/Overlay/WorkspaceAvailability.h"
#include "VorleQuib.Core/Settings/GeneralSettings.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Core/Updates/InstalledCopy.h"
#include "VorleQuib.Platform/Locale/PreferredLanguages.h"
#include "VorleQuib.Platform/Process/Elevation.h"
#include "VorleQuib.Platform/SessionEnd/SessionEnd.h"
#include "VorleQuib.Platform/SingleInstance/QuitRequest.h"
#include "VorleQuib.Platform/SingleInstance/SingleInstance.h"
#include "VorleQuib.Platform/Startup/StartupRegistration.h"
#include "VorleQuib.Ui/Core/AccessibleElementList.h"
#include "VorleQuib.Ui/Text/Fonts.h"

#include <QApplication>

namespace VorleQuib {
namespace {

constexpr Seconds SaveDelay = 250ms;
/// How long a copy reopened with administrator rights waits for the copy that reopened it to end.
constexpr Seconds PreviousInstancePatience = 15s;
/// How long quitting waits for the work still on the pool, such as a save, before the program ends without it:
/// well within the time the uninstaller and the end of a session give the program.
constexpr Seconds PoolPatience = 5s;

} // namespace

App::App(CommandLine commandLine) : commandLine_(std::move(commandLine)) {}

App::~App()
{
    // The claim is let go only now, after quitting's steps, so that a new copy never meets this one's files.
    if (instance_)
        instance_->Release();
}

bool App::Launch()
{
    instance_ = SingleInstance::Claim();
    if (!instance_->IsFirst() &&
        !(commandLine_.ReopenedAsAdmin && instance_->WaitForPrevious(PreviousInstancePatience)))
        return false;

    // Only the one running copy empties and writes the log.
    Log::Open(Log::DefaultPath());
    // The uninstaller asks through this before it removes the program's files.
    if ((quitRequest_ = QuitRequest::Listen()))
        connect(quitRequest_.get(), &QuitRequest::Requested, this,
                [this] { QuitFor(QStringLiteral("asked by another process")); });
    // Logging out, shutting down or a signal to end quits in order, so that nothing still unwritten is lost.
    if ((sessionEnd_ = SessionEnd::Watch()))
        connect(sessionEnd_.get(), &SessionEnd::Requested, this, &App::QuitFor);
    // Qt tells its own windows of the end of the session too, and then leaves the event loop: whichever hears
    // of it first quits, and the other finds the program quitting.
    connect(qApp, &QCoreApplication::aboutToQuit, this,
            [this] { QuitFor(QStringLiteral("the session ends")); });
    Strings::SetPreferredLanguages(Locale::PreferredLanguages());
    Fonts::LoadFolder(AppPaths::Asset("Fonts"));
    elementList_ = std::make_unique<AccessibleElementList>(this);

    settingsStore_ = SettingsStore::Load(AppPaths::Data("settings.json"));
    ServiceAddresses().ApplyOverrides(settingsStore_->Root()["serviceAddresses"]);
    connect(settingsStore_.get(), &SettingsStore::Changed, this, [this] { OnSettingsChanged(); });

    startup_ = StartupRegistration::Create(InstalledCopy::StartingProgram());
    startup_->Refresh();

    ApplyMediaSource();
    MediaService::Instance().Start();

    FeatureRegistry::Initialize(*settingsStore_);
    RegisterCommands();

    const auto openSettings = [] { FeatureRegistry::RunCommand(QStringLiteral("settings.open")); };
    overlays_ = std::make_unique<OverlayManager>(*settingsStore_, openSettings, [this] { Quit(); });
    for (const VorleMode mode : WorkspaceAvailability::Workspaces) {
        FeatureRegistry::Host().Commands.insert_or_assign("workspace.toggle:" + NameOf(mode),
                                                          [this, mode] { overlays_->ToggleWorkspace(mode); });
    }

    TrayActions actions;
    actions.OpenSettings = openSettings;
    actions.TogglePause = [this] { overlays_->SetPaused(!overlays_->Paused()); };
    actions.IsPaused = [this] { return overlays_->Paused(); };
    actions.Quit = [this] { Quit(); };
    trayIcon_ = std::make_unique<TrayIcon>(std::move(actions), *startup_);

    overlays_->Start(commandLine_.Open, commandLine_.Demo);

    if (commandLine_.Settings)
        OpenSettings(
            SettingsSections::Parse(commandLine_.SettingsSection()).value_or(SettingsSection::General));
    if (commandLine_.Probe)
        WinRTTypeProbe::Run();
    return true;
}

void App::RegisterCommands()
{
    // The host's own commands replace any that a feature registered under the same names.
    auto& commands = FeatureRegistry::Host().Commands;
    commands.insert_or_assign(QStringLiteral("settings.open"), [this] { OpenSettings(); });
    commands.insert_or_assign(QStringLiteral("app.reopen-as-admin"), [this] { ReopenAsAdministrator(); });
    for (const SettingsSection section : SettingsSections::All()) {
        commands.insert_or_assign(QStringLiteral("settings.open:") + SettingsSections::Name(section),
                                  [this, section] { OpenSettings(section); });
    }
    commands.insert_or_assign(QStringLiteral("updates.install"),
                              [this] { UpdateService::Instance().InstallAndRelaunch([this] { Quit(); }); });
}

void App::OpenSettings(SettingsSection section)
{
    if (!settingsWindow_) {
        settingsWindow_ = new SettingsWindow({.Store = *settingsStore_,
                                              .Overlays = overlays_.get(),
                                              .Quit = [this] { Quit(); },
                                              .Startup = startup_},
                                             section);
        settingsWindow_->show();
    }
    settingsWindow_->raise();
    settingsWindow_->activateWindow();
}

void App::OnSettingsChanged()
{
    // One save, 250 ms after the last change of a burst.
    saveTimer_.Start(SaveDelay, [this] { SaveSettings(); });
    ApplyMediaSource();
}

void App::ApplyMediaSource()
{
    auto& media = MediaService::Instance();
    const bool musicAppsOnly =
        settingsStore_->Get<GeneralSettings>(QStringLiteral("generalSettings")).MediaSourcePriority ==
        MediaSourcePriority::MusicAppsOnly;
    if (media.MusicAppsOnly() == musicAppsOnly)
        return;
    media.SetMusicAppsOnly(musicAppsOnly);
    media.Reselect();
}

void App::SaveSettings()
{
    if (!settingsStore_)
        return;
    try {
        settingsStore_->Save();
    } catch (const FileError& error) {
        Log::Info("settings save failed: {0}", error.what());
    }
}

void App::ReopenAsAdministrator()
{
    const int error =
        Elevation::Start(QCoreApplication::applicationFilePath(), {QStringLiteral("--reopened-as-admin")});
    if (error != 0) {
        Log::Info("reopen as administrator: not started ({0})", error);
        return;
    }
    Log::Info("reopen as administrator: started, quitting");
    // The claim is let go when this object ends, after Quit's steps: the new copy waits for it.
    Quit();
}

void App::QuitFor(const QString& reason)
{
    if (quitting_)
        return;
    Log::Info("quitting: {0}", reason);
    Quit();
}

void App::Quit()
{
    if (std::exchange(quitting_, true))
        return;
    saveTimer_.Stop();
    FeatureRegistry::Shutdown();
    SaveSettings();
    if (settingsWindow_)
        settingsWindow_->close();
    if (overlays_)
        overlays_->Shutdown();
    trayIcon_.reset();
    MediaService::Instance().Stop();
    // What the features' stop actions and the save just started on the pool, and any file still being written
    // there, ends before the process does.
    if (!Background::Drain(PoolPatience))
        Log::Info("quitting: background work still running after {0} s, ending without it",
                  PoolPatience.count());
    QCoreApplication::exit(0);
}

} // namespace VorleQuib
