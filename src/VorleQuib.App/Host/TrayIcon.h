#pragma once

#include <QMenu>
#include <QSystemTrayIcon>

#include <functional>
#include <utility>

namespace VorleQuib {

class StartupRegistration;

/// What the notification-area menu does.
struct TrayActions {
    std::function<void()> OpenSettings;
    std::function<void()> TogglePause;
    std::function<bool()> IsPaused;
    std::function<void()> Quit;
};

/// The program's icon in the notification area, with its menu: settings, update check, pause, launch at login,
/// quit. The menu is built as it opens, so that it shows the states of that moment. UI thread.
class TrayIcon : public QObject {
    Q_OBJECT
public:
    TrayIcon(TrayActions actions, StartupRegistration& startup);
    ~TrayIcon() override;

    /// A balloon with the program's icon.
    void ShowNotification(const QString& title, const QString& text);

    /// The balloon's title and text for a new version. The version comes from the feed, so it is cut until the
    /// text fits the balloon's 255 characters.
    static std::pair<QString, QString> NewVersionBalloon(const QString& version);

    QSystemTrayIcon& Icon() { return icon_; }
    /// Rebuilt whenever it is about to show.
    QMenu& Menu() { return menu_; }

private:
    void BuildMenu();
    void OnActivated(QSystemTrayIcon::ActivationReason reason);

    TrayActions actions_;
    StartupRegistration& startup_;
    QMenu menu_;
    QSystemTrayIcon icon_;
};

} // namespace VorleQuib
