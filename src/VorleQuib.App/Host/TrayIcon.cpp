#include "VorleQuib.App/Host/TrayIcon.h"

#include "VorleQuib.App/Features/Updates/UpdateService.h"
#include "VorleQuib.App/Host/FeatureRegistry.h"
#include "VorleQuib.Core/Basics/AppPaths.h"
#include "VorleQuib.Core/Basics/Format.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Platform/Startup/StartupRegistration.h"
#include "VorleQuib.Ui/Text/Fonts.h"

#include <QCursor>

namespace VorleQuib {

namespace {

/// The menu in the program's dark look rather than the system's.
constexpr const char* MenuStyle = R"(
QMenu {
    background-color: rgb(32, 30, 37);
    border: 1px solid rgba(255, 255, 255, 0.12);
    border-radius: 8px;
    padding: 5px;
    color: rgba(254, 254, 254, 0.92);
}
QMenu::item {
    padding: 6px 28px 6px 26px;
    border-radius: 5px;
}
QMenu::item:selected {
    background-color: rgba(255, 255, 255, 0.10);
}
QMenu::indicator {
    left: 8px;
    width: 12px;
    height: 12px;
}
QMenu::separator {
    height: 1px;
    margin: 5px 8px;
    background: rgba(255, 255, 255, 0.10);
}
)";

/// The balloon's fields hold this many characters, and one more for the end of the text.
constexpr qsizetype BalloonTitleLength = 63;
constexpr qsizetype BalloonTextLength = 255;

} // namespace

TrayIcon::TrayIcon(TrayActions actions, StartupRegistration& startup)
    : actions_(std::move(actions)), startup_(startup)
{
    menu_.setStyleSheet(MenuStyle);
    menu_.setFont(Fonts::Make(Fonts::TextFamily, 13));
    menu_.setAttribute(Qt::WA_TranslucentBackground);
    menu_.setWindowFlag(Qt::FramelessWindowHint);
    menu_.setWindowFlag(Qt::NoDropShadowWindowHint);
    connect(&menu_, &QMenu::aboutToShow, this, &TrayIcon::BuildMenu);
    BuildMenu();

    // A missing or unreadable icon file leaves the entry without a picture; it is still added.
    icon_.setIcon(QIcon(AppPaths::Asset("VorleQuib.ico")));
    icon_.setToolTip("VorleQuib Pro");
    icon_.setContextMenu(&menu_);
    connect(&icon_, &QSystemTrayIcon::activated, this, &TrayIcon::OnActivated);
    connect(&icon_, &QSystemTrayIcon::messageClicked, this,
            [] { FeatureRegistry::RunCommand("updates.show"); });
    icon_.show();

    connect(&UpdateService::Instance(), &UpdateService::UpdateAnnounced, this, [this](const QString& version) {
        const auto [title, text] = NewVersionBalloon(version);
        ShowNotification(title, text);
    });
}

std::pair<QString, QString> TrayIcon::NewVersionBalloon(const QString& version)
{
    const QString pattern = Strings::Get("UpdateAvailable");
    QString shown = version;
    QString text = Format(pattern, shown);
    while (text.size() > BalloonTextLength && !shown.isEmpty()) {
        shown.chop(std::min<qsizetype>(shown.size(), text.size() - BalloonTextLength));
        text = Format(pattern, shown);
    }
    return {Strings::Get("NewVersionAvailable").left(BalloonTitleLength), text.left(BalloonTextLength)};
}

TrayIcon::~TrayIcon()
{
    icon_.hide();
}

void TrayIcon::ShowNotification(const QString& title, const QString& text)
{
    icon_.showMessage(title, text, icon_.icon());
}

void TrayIcon::BuildMenu()
{
    menu_.clear();
    menu_.addAction(Strings::Get("OpenSettings"), this, [this] { actions_.OpenSettings(); });
    menu_.addAction(Strings::Get("CheckForUpdates"), this,
                    [] { FeatureRegistry::RunCommand("updates.check"); });
    menu_.addSeparator();
    menu_.addAction(Strings::Get(actions_.IsPaused() ? "ResumeVorleQuib" : "PauseVorleQuib"), this,
                    [this] { actions_.TogglePause(); });
    QAction* launch = menu_.addAction(Strings::Get("LaunchAtLogin"), this,
                                      [this] { startup_.SetEnabled(!startup_.IsEnabled()); });
    launch->setCheckable(true);
    launch->setChecked(startup_.IsEnabled());
    menu_.addSeparator();
    // Quitting disposes of this icon and so of the menu, which is still handling the click: it runs once the
    // menu is done.
    menu_.addAction(Strings::Get("QuitVorleQuib"), this, [this] {
        QMetaObject::invokeMethod(
            this, [this] { actions_.Quit(); }, Qt::QueuedConnection);
    });
}

void TrayIcon::OnActivated(QSystemTrayIcon::ActivationReason reason)
{
    // A click opens the menu too, not only the context-menu gesture, which Qt handles itself.
    if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
        menu_.popup(QCursor::pos());
}

} // namespace VorleQuib
