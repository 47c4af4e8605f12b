#include "VorleQuib.App/Features/Pasteboard/ClipboardSettingsPane.h"

#include "VorleQuib.App/Features/Pasteboard/ClipboardFeature.h"
#include "VorleQuib.App/Features/Pasteboard/ClipboardService.h"
#include "VorleQuib.App/Settings/Kit/MacSwitch.h"
#include "VorleQuib.App/Settings/Kit/PopupButton.h"
#include "VorleQuib.App/Settings/Kit/Segmented.h"
#include "VorleQuib.App/Settings/Kit/SettingsUI.h"
#include "VorleQuib.App/Settings/Kit/SliderWithValue.h"
#include "VorleQuib.App/Settings/SettingsTheme.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Basics/Numbers.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Platform/Clipboard/SystemClipboard.h"
#include "VorleQuib.Ui/Popups/ContentDialog.h"
#include "VorleQuib.Ui/Popups/PopupAnchor.h"

#include <QDir>
#include <QFileDialog>
#include <QPointer>

namespace VorleQuib::ClipboardSettingsPane {

namespace {

ClipboardService& Service()
{
    return ClipboardService::Instance();
}

Element* Switch(const char* title, const char* info, bool value,
                std::function<void(ClipboardSettings&, bool)> apply)
{
    auto* toggle = new MacSwitch(value);
    toggle->AccessibleName(Strings::Get(title));
    toggle->OnToggled([apply = std::move(apply)](bool on) {
        Service().UpdateSettings([&](ClipboardSettings settings) {
            apply(settings, on);
            return settings;
        });
    });
    return SettingsUI::Row(Strings::Get(title), info ? std::optional(Strings::Get(info)) : std::nullopt,
                           toggle);
}

template <class Enum>
Element* Choice(bool popup, const char* title, const char* info, std::initializer_list<const char*> keys,
                Enum value, Enum ClipboardSettings::*member)
{
    QStringList labels;
    for (const char* key : keys)
        labels << Strings::Get(key);
    const auto changed = [member](int index) {
        Service().UpdateSettings([&](ClipboardSettings settings) {
            settings.*member = Enum(index);
            return settings;
        });
    };
    Element* control = nullptr;
    if (popup)
        control = &(new PopupButton(labels, int(value)))->OnSelectionChanged(changed);
    else
        control = &(new Segmented(labels, int(value)))->OnSelectionChanged(changed);
    control->SetAccessibleName(Strings::Get(title));
    return SettingsUI::Row(Strings::Get(title), info ? std::optional(Strings::Get(info)) : std::nullopt,
                           control);
}

void ClearEverything()
{
    Service().History().ClearHistory(false);
    Service().UpdateWidgetSettings([](ClipboardWidgetSettings settings) {
        settings.PinnedItemIDs.clear();
        return settings;
    });
}

/// Only the dialog's primary button clears.
void ConfirmClearEverything(const Element& asking)
{
    QWidget* owner = WindowOf(asking);
    if (!owner)
        return;
    auto* dialog = new ContentDialog(*owner);
    dialog->SetTitle(Strings::Get("ClipboardClearConfirm"));
    dialog->SetContent<TextBlock>(Strings::Get("ClipboardClearConfirmDetail"))
        .Family(SettingsTheme::TextFont)
        .Size(13)
        .Foreground(SettingsTheme::White(0.8))
        .Wrap();
    dialog->SetPrimaryButtonText(Strings::Get("ClipboardClearEverything"));
    dialog->SetCloseButtonText(Strings::Get("ClipboardCancel"));
    dialog->SetDefaultButton(ContentDialogButton::Close);
    dialog->Show([](ContentDialogResult result) {
        if (result == ContentDialogResult::Primary)
            ClearEverything();
    });
}

/// Asks for a program file without waiting; `picked` gets its path.
void PickApp(const Element& asking, std::function<void(const QString&)> picked)
{
    try {
        auto* dialog = new QFileDialog(WindowOf(asking), Strings::Get("ClipboardAddApp"), QDir::rootPath());
        dialog->setFileMode(QFileDialog::ExistingFile);
        // Programs on Windows end in ".exe"; elsewhere any file may be one.
        if (!SystemClipboard::IgnoresExeSuffix())
            dialog->setNameFilter(QStringLiteral("*.exe"));
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(dialog, &QFileDialog::fileSelected, dialog, std::move(picked));
        dialog->open();
    } catch (const std::exception& error) {
        Log::Info("clipboard app picker failed: {0}", QString::fromUtf8(error.what()));
    }
}

void RefreshApps(StackPanel& list)
{
    list.Clear();
    const QStringList apps = Service().Settings().ExcludedBundleIDs;
    QPointer<StackPanel> guard(&list);
    if (apps.isEmpty())
        list.Insert(*SettingsUI::Block(SettingsUI::Text(Strings::Get("ClipboardNoIgnoredApps"), 12,
                                                        std::nullopt, SettingsTheme::White(0.55))));
    for (const QString& app : apps) {
        list.Insert(*SettingsUI::Row(ClipboardText::FileNameOf(app), std::nullopt,
                                     SettingsUI::Button(Strings::Get("ClipboardRemove"),
                                                        SettingsUI::ButtonKind::Secondary, [guard, app] {
                                                            Service().UpdateSettings(
                                                                [&](ClipboardSettings settings) {
                                                                    settings.ExcludedBundleIDs.removeAll(app);
                                                                    return settings;
                                                                });
                                                            if (guard)
                                                                RefreshApps(*guard);
                                                        })));
    }
    Border* add = SettingsUI::Button(Strings::Get("ClipboardAddApp"), SettingsUI::ButtonKind::Secondary, [] {});
    add->HAlign(HorizontalAlignment::Right);
    add->OnTap([guard, add](TapArgs&) {
        PickApp(*add, [guard](const QString& path) {
            const QString name = ClipboardText::FileNameOf(path);
            Service().UpdateSettings([&](ClipboardSettings settings) {
                if (!name.isEmpty() && !ClipboardPrivacy::IsExcluded(name, settings.ExcludedBundleIDs,
                                                                     SystemClipboard::IgnoresExeSuffix()))
                    settings.ExcludedBundleIDs.push_back(name);
                return settings;
            });
            if (guard)
                RefreshApps(*guard);
        });
    });
    list.Insert(*SettingsUI::Block(add));
}

} // namespace

std::vector<Element*> Build(const SettingsContext&)
{
    const ClipboardSettings settings = Service().Settings();
    ClipboardHistory& history = Service().History();
    const std::vector<Guid> pinned = Service().WidgetSettings().PinnedItemIDs;
    int kept = 0, ordinary = 0;
    for (const ClipboardItemPtr& item : history.Items())
        (ClipboardHistory::IsOrdinary(*item, pinned) ? ordinary : kept)++;

    std::vector<Element*> cards;
    cards.push_back(
        SettingsUI::Card(Strings::Get("SectionClipboard"), Strings::Get("ClipboardSummary"),
                         {Switch("ClipboardEnable", "ClipboardEnableInfo", settings.Enabled,
                                 [](auto& s, bool on) { s.Enabled = on; }),
                          Switch("ClipboardCapture", "ClipboardCaptureInfo", settings.CaptureEnabled,
                                 [](auto& s, bool on) { s.CaptureEnabled = on; }),
                          Choice(false, "ClipboardOpenHistory", "ClipboardOpenHistoryInfo",
                                 {"ClipboardInTheVorle", "ClipboardBottomShelf"}, settings.Location,
                                 &ClipboardSettings::Location)}));
    cards.push_back(SettingsUI::Card(Strings::Get("ClipboardLook"), std::nullopt,
                                     {Choice(false, "ClipboardCardSize", "ClipboardCardSizeInfo",
                                             {"ClipboardSmall", "ClipboardMedium", "ClipboardLarge"},
                                             settings.CardSize, &ClipboardSettings::CardSize),
                                      Switch("ClipboardShowTypeFilters", nullptr, settings.ShowTypeFilters,
                                             [](auto& s, bool on) { s.ShowTypeFilters = on; }),
                                      Switch("ClipboardShowCategories", nullptr, settings.ShowCategories,
                                             [](auto& s, bool on) { s.ShowCategories = on; }),
                                      Switch("ClipboardShowAppIcons", nullptr, settings.ShowSourceIcon,
                                             [](auto& s, bool on) { s.ShowSourceIcon = on; })}));
    cards.push_back(
        SettingsUI::Card(Strings::Get("ClipboardBottomShelf"), Strings::Get("ClipboardBottomShelfInfo"),
                         {Switch("ClipboardFocusSearch", "ClipboardFocusSearchInfo", settings.FocusSearchOnOpen,
                                 [](auto& s, bool on) { s.FocusSearchOnOpen = on; }),
                          Switch("ClipboardHideAfterCopy", "ClipboardHideAfterCopyInfo", settings.HideAfterCopy,
                                 [](auto& s, bool on) { s.HideAfterCopy = on; })}));

    const QString saved = settings.UnlimitedHistory
                              ? Strings::Format("ClipboardSavedNoLimit", ordinary)
                              : Strings::Format("ClipboardSavedOf", std::min(ordinary, settings.HistoryLimit),
                                                settings.HistoryLimit);
    auto* limit = new SliderWithValue(10, 1000, 10, settings.HistoryLimit, [](double value) {
        Service().UpdateSettings([value](ClipboardSettings s) {
            s.HistoryLimit = RoundEvenToInt(value);
            return s;
        });
    });
    limit->SetAccessibleName(Strings::Get("ClipboardHistorySize"));
    auto* clearButtons = new StackPanel(Orientation::Horizontal);
    clearButtons->Spacing(10);
    Border* everything = SettingsUI::Button(Strings::Get("ClipboardClearEverything"),
                                            SettingsUI::ButtonKind::Destructive, [] {});
    everything->OnTap([everything](TapArgs&) { ConfirmClearEverything(*everything); });
    clearButtons->Insert(*everything);
    clearButtons->Insert(*SettingsUI::Button(Strings::Get("ClipboardClearHistory"),
                                             SettingsUI::ButtonKind::Secondary,
                                             [] { Service().History().ClearHistory(true); }));
    cards.push_back(
        SettingsUI::Card(Strings::Get("ClipboardHistory"), Strings::Get("ClipboardHistoryInfo"),
                         {SettingsUI::Row(Strings::Get("ClipboardHistorySize"), saved, limit),
                          Switch("ClipboardNoLimit", "ClipboardNoLimitInfo", settings.UnlimitedHistory,
                                 [](auto& s, bool on) { s.UnlimitedHistory = on; }),
                          Choice(true, "ClipboardKeepFor", nullptr,
                                 {"ClipboardOneDay", "ClipboardOneWeek", "ClipboardOneMonth",
                                  "ClipboardOneYear", "ClipboardForever"},
                                 settings.Retention, &ClipboardSettings::Retention),
                          SettingsUI::Row(Strings::Get("ClipboardClearHistoryTitle"),
                                          kept > 0 ? Strings::Format("ClipboardClearKept", kept)
                                                   : Strings::Get("ClipboardLargeFilesInfo"),
                                          clearButtons)}));
    cards.push_back(
        SettingsUI::Card(Strings::Get("ClipboardPrivacy"), std::nullopt,
                         {Switch("ClipboardIgnorePasswords", "ClipboardIgnorePasswordsInfo",
                                 settings.SkipConcealed, [](auto& s, bool on) { s.SkipConcealed = on; }),
                          Switch("ClipboardClearOnQuit", "ClipboardClearOnQuitInfo", settings.ClearOnQuit,
                                 [](auto& s, bool on) { s.ClearOnQuit = on; })}));
    auto* apps = new StackPanel();
    RefreshApps(*apps);
    cards.push_back(SettingsUI::Card(Strings::Get("ClipboardIgnoredApps"),
                                     Strings::Get("ClipboardIgnoredAppsInfo"), {apps}));
    return cards;
}

void BuildWidget(const SettingsContext&, const std::function<void(Element*)>& add)
{
    const ClipboardWidgetSettings widget = Service().WidgetSettings();
    const ClipboardSettings settings = Service().Settings();
    auto* width = new SliderWithValue(4, 8, 1, widget.Size.Width.Value, [](double value) {
        Service().UpdateWidgetSettings([value](ClipboardWidgetSettings s) {
            s.Size.Width.Value = RoundEvenToInt(value);
            return s;
        });
    });
    width->SetAccessibleName(Strings::Get("ClipboardWidth"));
    auto* source = new MacSwitch(widget.ShowSourceApp);
    source->AccessibleName(Strings::Get("ClipboardShowSourceApp"));
    source->OnToggled([](bool on) {
        Service().UpdateWidgetSettings([on](ClipboardWidgetSettings s) {
            s.ShowSourceApp = on;
            return s;
        });
    });
    std::vector<Element*> rows{
        SettingsUI::Row(Strings::Get("ClipboardWidth"), Strings::Get("ClipboardWidthInfo"), width),
        SettingsUI::Row(Strings::Get("ClipboardShowSourceApp"), Strings::Get("ClipboardShowSourceAppInfo"),
                        source),
        SettingsUI::Row(
            Strings::Get("ClipboardPinnedItems"),
            widget.PinnedItemIDs.empty()
                ? Strings::Get("ClipboardPinnedHint")
                : Strings::Format("ClipboardPinnedCount", int(widget.PinnedItemIDs.size())),
            SettingsUI::Button(Strings::Get("ClipboardUnpinAll"), SettingsUI::ButtonKind::Secondary, [] {
                Service().UpdateWidgetSettings([](ClipboardWidgetSettings s) {
                    s.PinnedItemIDs.clear();
                    return s;
                });
            }))};
    if (!settings.Enabled || !settings.CaptureEnabled)
        rows.push_back(SettingsUI::Row(Strings::Get("ClipboardCaptureOff"), std::nullopt,
                                       SettingsUI::Button(Strings::Get("ClipboardOpenSettings"),
                                                          SettingsUI::ButtonKind::Secondary,
                                                          [] { ClipboardFeature::OpenSettings(); })));
    add(SettingsUI::Card(Strings::Get("SectionClipboard"), std::nullopt, rows));
}

} // namespace VorleQuib::ClipboardSettingsPane
