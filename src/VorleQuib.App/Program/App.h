#pragma once

#include "VorleQuib.App/Program/CommandLine.h"
#include "VorleQuib.App/Settings/SettingsSection.h"
#include "VorleQuib.Core/Basics/Timer.h"

#include <QObject>
#include <QPointer>

#include <memory>

namespace VorleQuib {

class AccessibleElementList;
class OverlayManager;
class QuitRequest;
class SettingsStore;
class SettingsWindow;
class SingleInstance;
class StartupRegistration;
class TrayIcon;

/// The application object: the per-user single-instance rule, the fixed order in which start-up wires the
/// settings, the features and the notification-area icon together, and the order of quitting. UI thread.
class App : public QObject {
public:
    explicit App(CommandLine commandLine);
    ~App() override;

    /// Start-up; false when this copy must leave at once, another copy running.
    bool Launch();

    /// Stops the features, saves, closes everything and ends the event loop.
    void Quit();

    void SaveSettings();

    /// Brings the one settings window to the front, making it at `section` when none is open; an open window
    /// keeps its section.
    void OpenSettings(SettingsSection section = SettingsSection::General);

    /// Starts an elevated copy and quits; a declined prompt leaves this copy running.
    void ReopenAsAdministrator();

private:
    void OnSettingsChanged();
    /// Browsers are never followed while the user chose music applications only.
    void ApplyMediaSource();
    void RegisterCommands();

    CommandLine commandLine_;
    std::unique_ptr<SingleInstance> instance_;
    std::unique_ptr<QuitRequest> quitRequest_;
    std::unique_ptr<SettingsStore> settingsStore_;
    Timer saveTimer_;
    std::shared_ptr<StartupRegistration> startup_;
    std::unique_ptr<OverlayManager> overlays_;
    std::unique_ptr<TrayIcon> trayIcon_;
    std::unique_ptr<AccessibleElementList> elementList_;
    QPointer<SettingsWindow> settingsWindow_;
    bool quitting_ = false;
};

} // namespace VorleQuib
