/*
 * Builds the settings cards of the drop area: width, video switches, quality with save folder, and
 * external tools. The first three start from one settings snapshot, and their controls write
 * through UpdateDropArea, which changes the stored settings and not that snapshot. The tools card
 * stores no settings: it searches for the tools in the background, shows the result, and can start
 * an installation followed by a new search. Callbacks that may outlive their view hold it by a
 * QPointer and check it before use.
 */
#include "VorleQuib.App/Features/Tray/DropAreaPane.h"

#include "VorleQuib.App/Features/Tray/QuibVideoService.h"
#include "VorleQuib.App/Settings/Kit/MacSwitch.h"
#include "VorleQuib.App/Settings/Kit/PopupButton.h"
#include "VorleQuib.App/Settings/Kit/SettingsUI.h"
#include "VorleQuib.App/Settings/Kit/SliderWithValue.h"
#include "VorleQuib.App/Settings/SettingsContext.h"
#include "VorleQuib.App/Settings/SettingsTheme.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Basics/Numbers.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Core/Tray/DropAreaSettings.h"
#include "VorleQuib.Platform/DownloadsFolder/DownloadsFolder.h"
#include "VorleQuib.Platform/TrayShell/TrayShell.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Popups/PopupAnchor.h"
#include "VorleQuib.Ui/Text/TextBlock.h"

#include <QDir>
#include <QFileDialog>
#include <QPointer>

namespace VorleQuib {

namespace {

using Change = std::function<void(DropAreaSettings&)>;

// Applies a change to the settings handed over by the store, so one control does not overwrite
// what another has written since the pane was built. The controls keep the store by reference, and
// it must outlive them.
void UpdateDropArea(SettingsStore& store, const Change& change)
{
    store.Update<DropAreaSettings>(DropAreaSettings::Key, [&](DropAreaSettings settings) {
        change(settings);
        return settings;
    });
}

/// The folder that downloads go to: the chosen one, else the user's Downloads folder.
QString SaveFolderText(const DropAreaSettings& settings)
{
    // A path of blanks alone counts as none chosen. The fallback asks the system for the Downloads
    // folder and, if that gives nothing, takes "Downloads" under the home folder.
    if (!settings.QuibVideoDownloadFolderPath.trimmed().isEmpty())
        return QDir::toNativeSeparators(settings.QuibVideoDownloadFolderPath);
    return QDir::toNativeSeparators(DownloadsFolder::Find().value_or(QDir::homePath() + "/Downloads"));
}

Element* WidthCard(SettingsStore& store, const DropAreaSettings& settings)
{
    auto* width = new SliderWithValue(8, 24, 1, settings.ResolvedSize().Width.Value, [&store](double value) {
        // Replaces the whole size: the width comes from the slider as a whole number, and the
        // other value is fixed at 2.
        UpdateDropArea(store, [value](DropAreaSettings& area) { area.Size = {{RoundEvenToInt(value)}, {2}}; });
    });
    return SettingsUI::Card(Strings::Get("DropTargets"), Strings::Get("DropTargetsInfo"),
                            {SettingsUI::Row(Strings::Get("Width"), Strings::Get("DropWidthInfo"), width)});
}

Element* VideoCard(SettingsStore& store, const DropAreaSettings& settings)
{
    // Makes one switch row for a boolean field named by a member pointer. The field is captured by
    // value, as the switch is used after this function has returned; a further switch needs just
    // one more call with its field.
    const auto row = [&store](const char* title, const char* info, bool on, bool DropAreaSettings::*field) {
        return SettingsUI::SwitchRow(Strings::Get(title), Strings::Get(info), on, [&store, field](bool value) {
            UpdateDropArea(store, [&](DropAreaSettings& area) { area.*field = value; });
        });
    };
    return SettingsUI::Card(
        Strings::Get("VideoCard"), Strings::Get("VideoCardInfo"),
        {row("VideoEnable", "VideoEnableInfo", settings.QuibVideoEnabled, &DropAreaSettings::QuibVideoEnabled),
         row("VideoOfferCopied", "VideoOfferCopiedInfo", settings.QuibVideoShowClipboardPrompt,
             &DropAreaSettings::QuibVideoShowClipboardPrompt),
         row("VideoAutoTrim", "VideoAutoTrimInfo", settings.QuibVideoAutoOpenTrim,
             &DropAreaSettings::QuibVideoAutoOpenTrim),
         row("VideoCopyFinished", "VideoCopyFinishedInfo", settings.QuibVideoCopyFinishedFile,
             &DropAreaSettings::QuibVideoCopyFinishedFile),
         SettingsUI::Row(Strings::Get("VideoOpenEditor"), std::nullopt,
                         SettingsUI::Button(Strings::Get("VideoOpenEditorButton"),
                                            SettingsUI::ButtonKind::Secondary,
                                            [] { QuibVideoService::OpenEditor(); }))});
}

/// The external tools' states, the package manager's installation and the tools folder.
class ToolsCard : public QObject {
public:
    // Creates the card object first, because the buttons' callbacks need it, and the view last,
    // because it takes in the texts and buttons. In between the object has no parent; setParent
    // then hands its ownership to the view.
    static Element* Build()
    {
        auto* card = new ToolsCard;
        // Gives the three state texts the same look. They start empty and stay so until the first
        // search reports.
        const auto state = [] { return SettingsUI::Text({}, 12, std::nullopt, SettingsTheme::White(0.6)); };
        card->ytDlp_ = state();
        card->ffmpeg_ = state();
        card->runtime_ = state();
        card->status_ = SettingsUI::Text({}, 12, std::nullopt, SettingsTheme::White(0.6));
        card->status_->SetWrapping(TextWrapping::Wrap);
        auto* buttons = new StackPanel(Orientation::Horizontal);
        buttons->Spacing(8);
        buttons->Insert(*SettingsUI::Button(Strings::Get("VideoInstallTools"),
                                            SettingsUI::ButtonKind::Secondary, [card] { card->Install(); }));
        buttons->Insert(*SettingsUI::Button(Strings::Get("VideoOpenToolsFolder"),
                                            SettingsUI::ButtonKind::Secondary, &ToolsCard::OpenFolder));
        buttons->Insert(*SettingsUI::Button(Strings::Get("VideoCheckAgain"), SettingsUI::ButtonKind::Secondary,
                                            [card] { card->Refresh(); }));
        auto* element = SettingsUI::Card(
            Strings::Get("VideoTools"),
            Format(Strings::Get("VideoToolsInfo"), QDir::toNativeSeparators(QuibVideoService::ToolsFolder())),
            {SettingsUI::Row("yt-dlp", std::nullopt, card->ytDlp_),
             SettingsUI::Row("ffmpeg", std::nullopt, card->ffmpeg_),
             SettingsUI::Row(Strings::Get("VideoJsRuntime"), std::nullopt, card->runtime_),
             SettingsUI::Block(buttons), SettingsUI::Block(card->status_)});
        // The card's state lives as long as its view.
        card->setParent(element);
        // Comes after the texts exist, since the result is written into them.
        card->Refresh();
        return element;
    }

private:
    /// Shows what is found, then hands it to `then`.
    void Refresh(std::function<void(const QuibVideoTools&)> then = {})
    {
        // The search returns later, so `then` is moved into the callback instead of being referred
        // to. It is empty for the first search and for the button that checks again, hence the
        // test before the call.
        QuibVideoService::FindToolsInBackground(*this, [this, then = std::move(then)](QuibVideoTools tools) {
            // A tool that is found shows the given text with its path as tooltip. A missing one
            // gets an empty tooltip, which also clears the path left by an earlier search.
            const auto show = [](TextBlock* text, const std::optional<QString>& path, const QString& found) {
                text->SetText(path ? found : Strings::Get("VideoToolMissing"));
                text->SetToolTip(path ? QDir::toNativeSeparators(*path) : QString());
            };
            show(ytDlp_, tools.YtDlp, Strings::Get("VideoToolInstalled"));
            show(ffmpeg_, tools.Ffmpeg, Strings::Get("VideoToolInstalled"));
            // The runtime's row also names which runtime was found. The text is put together even
            // if there is none, but `show` then puts the missing text in its place.
            show(runtime_, tools.RuntimePath,
                 Strings::Get("VideoToolInstalled") + QStringLiteral(" · ") +
                     tools.RuntimeName.value_or(QString()));
            if (then)
                then(tools);
        });
    }

    void Install()
    {
        // Ignores further presses while an installation runs. The flag is cleared in the
        // completion callback, on success and on failure alike, so the button works again after
        // either.
        if (installing_)
            return;
        installing_ = true;
        // An installation can outlast the settings view, and the card is deleted with the view.
        // Both callbacks therefore test this pointer first.
        QPointer<ToolsCard> self(this);
        QuibVideoService::InstallTools(
            [self](const QString& package) {
                if (self)
                    self->status_->SetText(Format(Strings::Get("VideoInstallingTool"), package));
            },
            [self](std::optional<QString> failure) {
                if (!self)
                    return;
                self->installing_ = false;
                // Searches again, so that the rows show the new state before the closing message
                // is set. A reported failure is shown as it is; without one the message depends on
                // what was found, so an installation that reports no failure but leaves ffmpeg
                // missing still says that the tools are not installed.
                self->Refresh([self = self.data(), failure](const QuibVideoTools& tools) {
                    const bool all = tools.YtDlp && tools.Ffmpeg && tools.RuntimePath;
                    self->status_->SetText(
                        failure ? *failure
                                : Strings::Get(all ? "VideoToolsInstalled" : "VideoToolsNotInstalled"));
                });
            });
    }

    static void OpenFolder()
    {
        const QString folder = QuibVideoService::ToolsFolder();
        try {
            // The folder may not exist before the first installation, so it is created first; for
            // an existing folder this does nothing.
            QDir().mkpath(folder);
            TrayShell::Open(folder);
        } catch (const std::exception& error) {
            Log::Info("drop area: cannot open the tools folder: {0}", QString::fromUtf8(error.what()));
        }
    }

    TextBlock* ytDlp_ = nullptr;
    TextBlock* ffmpeg_ = nullptr;
    TextBlock* runtime_ = nullptr;
    TextBlock* status_ = nullptr;
    bool installing_ = false;
};

PopupButton* QualityChoice(SettingsStore& store, const DropAreaSettings& settings)
{
    // The position in this list is what the button reports and what is cast to and from the enum,
    // so the order must match the enumerators' numeric values. A new quality has to go in at the
    // place its number gives it.
    const QuibVideoDownloadQuality qualities[] = {
        QuibVideoDownloadQuality::Automatic, QuibVideoDownloadQuality::P720, QuibVideoDownloadQuality::P1080,
        QuibVideoDownloadQuality::P1440, QuibVideoDownloadQuality::P2160};
    QStringList labels;
    for (const QuibVideoDownloadQuality quality : qualities)
        labels << (quality == QuibVideoDownloadQuality::Automatic ? Strings::Get("VideoQualityAutomatic")
                                                                  : QuibVideoDownloadQualities::Title(quality));
    // The stored quality's number serves as the index of the label selected at the start.
    auto* choice = new PopupButton(labels, int(settings.QuibVideoDownloadQuality));
    choice->OnSelectionChanged([&store](int index) {
        UpdateDropArea(store, [index](DropAreaSettings& area) {
            area.QuibVideoDownloadQuality = QuibVideoDownloadQuality(index);
        });
    });
    return choice;
}

/// Asks for a folder without waiting; `picked` gets its path, and a cancelled picker changes nothing.
void PickFolder(const Element& asking, std::function<void(const QString&)> picked)
{
    try {
        // On the heap because open() returns at once and the dialog lives on after this function;
        // WA_DeleteOnClose frees it when it closes.
        auto* dialog = new QFileDialog(WindowOf(asking), Strings::Get("VideoChoose"), QDir::homePath());
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        // With the dialog as the context object, the connection ends together with it. The signal
        // comes when a folder is accepted.
        QObject::connect(dialog, &QFileDialog::fileSelected, dialog, std::move(picked));
        dialog->open();
    } catch (const std::exception& error) {
        Log::Info("drop area: the folder picker failed: {0}", QString::fromUtf8(error.what()));
    }
}

Element* SaveFolderRow(SettingsStore& store, const DropAreaSettings& settings)
{
    auto* folder = SettingsUI::Text(SaveFolderText(settings), 12, std::nullopt, SettingsTheme::White(0.6));
    folder->SetMaxWidth(220);
    QPointer<TextBlock> shown(folder);
    // Shared by the folder picker and the reset button. The label is filled from the store after
    // the write, not from `path`, so that a reset, which writes an empty path, shows the Downloads
    // folder instead of a blank. If the label has gone in the meantime, the setting is still
    // saved.
    const auto write = [&store, shown](const QString& path) {
        UpdateDropArea(store, [&](DropAreaSettings& area) { area.QuibVideoDownloadFolderPath = path; });
        if (shown)
            shown->SetText(SaveFolderText(store.Get<DropAreaSettings>(DropAreaSettings::Key)));
    };
    auto* buttons = new StackPanel(Orientation::Horizontal);
    buttons->Spacing(8);
    buttons->Insert(*folder);
    buttons->Insert(
        *SettingsUI::Button(Strings::Get("VideoChoose"), SettingsUI::ButtonKind::Secondary, [shown, write] {
            // The label also tells the picker which window to belong to, so without it no picker
            // opens. The path is stored with forward slashes and turned back for display: on
            // Windows C:\Videos is kept as C:/Videos and shown as C:\Videos.
            if (shown)
                PickFolder(*shown, [write](const QString& path) { write(QDir::fromNativeSeparators(path)); });
        }));
    // Blank rather than today's Downloads path, so that a later move of that folder is followed.
    buttons->Insert(*SettingsUI::Button(Strings::Get("VideoReset"), SettingsUI::ButtonKind::Secondary,
                                        [write] { write(QString()); }));
    return SettingsUI::Row(Strings::Get("VideoSaveTo"), std::nullopt, buttons);
}

Element* QualityCard(SettingsStore& store, const DropAreaSettings& settings)
{
    return SettingsUI::Card(Strings::Get("VideoQualityCard"), Strings::Get("VideoQualityCardInfo"),
                            {SettingsUI::Row(Strings::Get("VideoQuality"), Strings::Get("VideoQualityInfo"),
                                             QualityChoice(store, settings)),
                             SaveFolderRow(store, settings)});
}

} // namespace

std::vector<Element*> DropAreaPane(const SettingsContext& context)
{
    SettingsStore& store = context.Store;
    // Read once for the three cards that follow, so they agree with each other when they are
    // built. The tools card needs no settings.
    const auto settings = store.Get<DropAreaSettings>(DropAreaSettings::Key);
    return {WidthCard(store, settings), VideoCard(store, settings), QualityCard(store, settings),
            ToolsCard::Build()};
}

} // namespace VorleQuib
