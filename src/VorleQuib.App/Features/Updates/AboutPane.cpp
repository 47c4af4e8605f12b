#include "VorleQuib.App/Features/Updates/AboutPane.h"

#include "VorleQuib.App/Features/Updates/UpdateActivity.h"
#include "VorleQuib.App/Features/Updates/UpdateService.h"
#include "VorleQuib.App/Host/FeatureRegistry.h"
#include "VorleQuib.App/Settings/Kit/MacSwitch.h"
#include "VorleQuib.App/Settings/Kit/SettingsUI.h"
#include "VorleQuib.App/Settings/SettingsTheme.h"
#include "VorleQuib.Core/Basics/Format.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Platform/Shell/ShellOpen.h"
#include "VorleQuib.Ui/Controls/ProgressBar.h"

namespace VorleQuib::AboutPane {

namespace {

void OpenLink(const QString& address)
{
    if (const auto refused = ShellOpen::Open({address, {}, {}}))
        Log::Info("about: cannot open {0}: {1}", address, *refused);
}

StackPanel* Header()
{
    auto* header = new StackPanel;
    header->Spacing(6).HAlign(HorizontalAlignment::Center).Margin({0, 12, 0, 16});
    header->Insert(*UpdateActivity::AppIcon(96)).HAlign(HorizontalAlignment::Center);
    auto* name = SettingsUI::Text(QStringLiteral("VorleQuib Pro"), 24, QFont::Bold);
    name->Family(SettingsTheme::DisplayFont).HAlign(HorizontalAlignment::Center);
    header->Insert(*name);
    auto* version = SettingsUI::Text(Format(Strings::Get("AboutVersion"), UpdateService::CurrentVersion()), 13,
                                     std::nullopt, SettingsTheme::White(0.55));
    version->HAlign(HorizontalAlignment::Center);
    header->Insert(*version);
    return header;
}

QString StatusText(const UpdateService& service)
{
    if (!service.IsInstalled())
        return Strings::Get("UpdatesNeedInstall");
    switch (service.Phase()) {
    case UpdatePhase::Checking: return Strings::Get("UpdateChecking");
    case UpdatePhase::UpToDate: return Strings::Get("UpdateLatestVersion");
    case UpdatePhase::Available:
        return Format(Strings::Get("UpdateAvailable"), service.AvailableVersion().value_or(QString()));
    case UpdatePhase::Downloading:
        return Format(Strings::Get("UpdateDownloading"),
                      QString::number(service.Progress()) + QStringLiteral(" %"));
    case UpdatePhase::Ready: return Strings::Get("UpdateReady");
    case UpdatePhase::Failed:
        return service.Error().isEmpty() ? Strings::Get("UpdateCheckFailed")
                                         : Strings::Get("UpdateCheckFailed") + u'\n' + service.Error();
    case UpdatePhase::Idle: break;
    }
    return Strings::Get("UpdatesKeepUpToDate");
}

Element* ActionButton(UpdateService& service, const SettingsContext& context)
{
    if (!service.IsInstalled())
        return nullptr;
    switch (service.Phase()) {
    case UpdatePhase::Checking:
    case UpdatePhase::Downloading: return nullptr;
    case UpdatePhase::Available:
        // From here the download does not install by itself.
        return SettingsUI::Button(Strings::Get("UpdateInstall"), SettingsUI::ButtonKind::Primary,
                                  [&service] { service.DownloadAsync(); });
    case UpdatePhase::Ready:
        return SettingsUI::Button(Strings::Get("UpdateInstallAndRelaunch"), SettingsUI::ButtonKind::Primary,
                                  [&service, quit = context.Quit] { service.InstallAndRelaunch(quit); });
    default:
        return SettingsUI::Button(Strings::Get("CheckForUpdates"), SettingsUI::ButtonKind::Primary,
                                  [&service] { service.CheckAsync(true); });
    }
}

Element* UpdateCard(const SettingsContext& context)
{
    UpdateService& service = UpdateService::Instance();

    auto* downloadSwitch = new MacSwitch(service.AutoDownload());
    auto* downloadRow = SettingsUI::Row(Strings::Get("AutoDownloadUpdates"), std::nullopt, downloadSwitch);
    downloadRow->SetCollapsed(!service.AutoCheck());
    downloadSwitch->OnToggled([&service](bool on) { service.SetAutoDownload(on); });

    auto* checkSwitch = new MacSwitch(service.AutoCheck());
    checkSwitch->OnToggled([&service, downloadSwitch, downloadRow](bool on) {
        service.SetAutoCheck(on);
        if (!on)
            downloadSwitch->Set(false, true);
        downloadRow->SetCollapsed(!on);
    });
    auto* checkRow = SettingsUI::Row(Strings::Get("AutoCheckForUpdates"), std::nullopt, checkSwitch);

    auto* status = new Border;
    auto& grid = status->Padding({0, 10, 0, 10}).Set<Grid>().Columns({Star, Auto}).ColumnSpacing(16);
    auto& column = grid.Add<StackPanel>().VAlign(VerticalAlignment::Center);
    auto* text = SettingsUI::Text({}, 12, std::nullopt, SettingsTheme::White(0.55));
    text->Wrap();
    column.Insert(*text);
    auto& bar = column.Add<ProgressBar>().Range(0, 100);
    bar.Margin({0, 6, 0, 0});
    auto& action = grid.Add<Border>().Column(1).VAlign(VerticalAlignment::Center);

    const auto refresh = [&service, context, text, &bar, &action] {
        const bool downloading = service.Phase() == UpdatePhase::Downloading;
        bar.SetCollapsed(!downloading);
        bar.Value(service.Progress()).Indeterminate(downloading && service.Progress() == 0);
        text->SetText(StatusText(service));
        action.SetChild(ActionButton(service, context));
    };
    refresh();
    // Only a pane on screen follows the service.
    grid.WhileLoaded(service, &UpdateService::Changed, refresh);
    grid.OnLoaded(refresh);

    return SettingsUI::Card(std::nullopt, std::nullopt, {checkRow, downloadRow, status});
}

Element* Links()
{
    auto* links = new StackPanel(Orientation::Horizontal);
    links->Spacing(8).HAlign(HorizontalAlignment::Center);
    links->Insert(*SettingsUI::Button(Strings::Get("WhatsNew"), SettingsUI::ButtonKind::Secondary,
                                      [] { FeatureRegistry::RunCommand(QStringLiteral("whatsnew.show")); }));
    if (const QString mailbox = SupportMailbox(); !mailbox.isEmpty())
        links->Insert(*SettingsUI::Button(Strings::Get("EmailUs"), SettingsUI::ButtonKind::Secondary,
                                          [mailbox] { OpenLink(QStringLiteral("mailto:") + mailbox); }));
    if (const QString privacy = PrivacyPolicyAddress(); !privacy.isEmpty())
        links->Insert(*SettingsUI::Button(Strings::Get("PrivacyPolicy"), SettingsUI::ButtonKind::Secondary,
                                          [privacy] { OpenLink(privacy); }));
    return links;
}

} // namespace

QString SupportMailbox()
{
    return QStringLiteral(VORLEQUIB_SUPPORT_MAILBOX);
}

QString PrivacyPolicyAddress()
{
    return QStringLiteral(VORLEQUIB_PRIVACY_POLICY_URL);
}

std::vector<Element*> Build(const SettingsContext& context)
{
    return {Header(), UpdateCard(context), Links()};
}

} // namespace VorleQuib::AboutPane
