/*
 * Runs the copy and the save of the selected range for the trim editor. Both go through RunExport,
 * which lets one run go at a time, puts up the progress card, names a new output file and hands a
 * job to a render kept in export_. The run ends in a single lambda that drops the render, takes
 * down the card, and either calls the follow-up given by CopyTrim or SaveTrim or puts the failure
 * text in the feedback line. A save then leaves a result card in the same overlay, which stays
 * until it is dismissed.
 */
#include "VorleQuib.App/Features/Tray/QuibVideoTrimPanel.h"

#include "VorleQuib.App/Features/Productivity/ProductivityUI.h"
#include "VorleQuib.App/Features/Tray/QuibVideoService.h"
#include "VorleQuib.App/Features/Tray/QuibVideoTrimRender.h"
#include "VorleQuib.App/Features/Tray/TrayFileConverter.h"
#include "VorleQuib.App/Features/Tray/TrayService.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.Core/Basics/Background.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Tray/FileNaming.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Text/FontIcon.h"
#include "VorleQuib.Ui/Text/Glyphs.h"

#include <QDir>
#include <QFileInfo>

// The export half of the editor: the selected range written to a new MP4 beside the source (save) or in the
// temporary folder (copy).

namespace VorleQuib {

namespace {

const QColor Green(48, 209, 88);
constexpr Seconds CopiedMarkFor{1.0};

// The button is made with new and returned by reference, so the caller has to insert it into a
// panel at once.
Border& ActionButton(const QString& label, bool primary, std::function<void()> action)
{
    auto& button = *new Border();
    button.Padding({12, 6, 12, 7})
        .CornerRadius(9)
        .Background(Visuals::White(primary ? 0.18 : 0.08))
        .AccessibleName(label)
        .Role(AccessibleRole::Button);
    button.SetChild(ProductivityUI::Text(label, 12, QFont::DemiBold, Visuals::White(primary ? 1.0 : 0.8)));
    button.OnTap(std::move(action));
    return button;
}

} // namespace

void QuibVideoTrimPanel::CopyTrim()
{
    RunExport(true, [this](const QString& output) {
        TrayEntry entry;
        entry.Path = output;
        entry.Name = FileNaming::LastSegment(output);
        TrayService::Copy({entry});
        copyIcon_->SetGlyph(Glyphs::CheckMark);
        // The check mark stands for one second before the copy glyph returns, and a panel disposed
        // in that time is left alone.
        copiedMark_.Start(CopiedMarkFor, [this] {
            if (!disposed_)
                copyIcon_->SetGlyph(Glyphs::Copy);
        });
    });
}

void QuibVideoTrimPanel::SaveTrim()
{
    RunExport(false, [this](const QString& output) {
        // The handler may be empty, and calling an empty std::function throws.
        if (onSaved_)
            onSaved_(output);
        ShowSaved(output);
    });
}

// Returns before the cut is done; followUp runs later, and only when an output file exists and the
// panel is not disposed.
void QuibVideoTrimPanel::RunExport(bool copy, std::function<void(const QString& output)> followUp)
{
    if (exporting_ || loading_ || disposed_)
        return;
    exporting_ = true;
    PausePlayback();
    ShowFeedback(std::nullopt);
    // The starting 0.0 makes the card show a bar, without which SetOverlayProgress has nothing to
    // fill.
    ShowOverlay(Strings::Get("TrimExporting"), Strings::Get("TrimExportingInfo"), 0.0);
    UpdateControls();

    // Every end of a run comes through here. The overlay is hidden before followUp, because
    // SaveTrim's follow-up puts its own card there, and exporting_ is cleared before
    // UpdateControls so that the controls are refreshed for an idle editor.
    const auto finish = [this, followUp](QuibVideoTrimResult result) {
        export_.reset();
        if (disposed_)
            return;
        exporting_ = false;
        HideOverlay();
        UpdateControls();
        if (result.Output)
            followUp(*result.Output);
        else
            ShowFeedback(result.Failure);
    };

    const QuibVideoTrimSelection selection = Selection();
    if (selection.Length() < QuibVideoTrimTimeline::ShortestCut) {
        // Refused before any file is touched, on a later turn like every other end of a run.
        Post(*this, [finish] { finish({std::nullopt, Strings::Get("TrimTooShort")}); });
        return;
    }
    // A copy goes to the temporary folder and a save beside the source: /clips/a.mov is saved in
    // /clips. A bare name such as a.mov has no folder to save in and also uses the temporary one.
    const QString sourceFolder = QFileInfo(path_).path();
    const QString folder =
        copy || (path_.indexOf('/') < 0 && path_.indexOf('\\') < 0) ? QDir::tempPath() : sourceFolder;
    // Split at the last dot, so a.b.mp4 gives the base a.b and the suffix mp4.
    const QFileInfo name(QuibVideoTrimExport::OutputName(path_, selection));
    QuibVideoTrimJob job;
    job.Source = path_;
    job.Selection = selection;
    job.Duration = duration_;
    job.Output = FileNaming::UniqueOutputPath(name.completeBaseName(), name.suffix(), folder);
    job.Ffmpeg = TrayFileConverter::FfmpegPath();
    // The constructor already starts the cut, but its end is posted to a later turn, so export_ is
    // set before finish resets it.
    export_ = std::make_unique<QuibVideoTrimRender>(
        std::move(job), [this](double percent) { SetOverlayProgress(percent); }, finish);
}

void QuibVideoTrimPanel::ShowSaved(const QString& output)
{
    const QString folderName = FileNaming::LastSegment(QFileInfo(output).path());
    const QString place = folderName.isEmpty() ? output : folderName;

    HideOverlay();
    // The card has buttons, so the overlay must take pointer input.
    overlay_->SetHitTestVisible(true);
    auto& card = overlay_->Add<Border>()
                     .CornerRadius(18)
                     .Background(QColor(0, 0, 0, 184))
                     .BorderBrush(Visuals::White(0.1))
                     .BorderThickness(1)
                     .Centered();
    card.AccessibleName(Strings::Get("VideoSaved"));
    auto& stack = card.Set<StackPanel>().Spacing(10);
    card.Padding({20, 18, 20, 16});

    auto& circle = stack.Add<Grid>().Size(34, 34).HAlign(HorizontalAlignment::Center);
    circle.SetCornerRadius(17);
    circle.SetBackground(QColor(Green.red(), Green.green(), Green.blue(), 56));
    circle.Insert(*ProductivityUI::Icon(Glyphs::CheckMark, 15, Green));

    stack.Insert(*ProductivityUI::Text(Strings::Get("VideoSaved"), 14, QFont::DemiBold, Visuals::White(0.92)))
        .HAlign(HorizontalAlignment::Center);
    auto& info = stack.Insert(*ProductivityUI::Text(Strings::Format("TrimSavedInfo", place), 12, QFont::Normal,
                                                    Visuals::White(0.68)));
    info.Wrap().TextAlign(TextAlignment::Center).MaxWidth(260).HAlign(HorizontalAlignment::Center);
    info.SetToolTip(output);

    auto& buttons = stack.Add<StackPanel>(Orientation::Horizontal)
                        .Spacing(8)
                        .HAlign(HorizontalAlignment::Center)
                        .Margin({0, 4, 0, 0});
    // The output path is captured by value because the tap comes long after this call has
    // returned.
    buttons.Insert(
        ActionButton(Strings::Get("TrayShowInExplorer"), true, [output] { QuibVideoService::Reveal(output); }));
    buttons.Insert(ActionButton(Strings::Get("VideoDismiss"), false, [this] { HideOverlay(); }));
}

} // namespace VorleQuib
