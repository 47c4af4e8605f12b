/*
 * Builds the trim editor's window and swaps what it edits. Open does the swapping for the
 * constructor and for later switches: it disposes the old panel, empties the right column, stores
 * the path, fills the column again and then rebuilds the list, which reads that path to mark its
 * current row. A tap on a row posts Switch, which ends in Open, and closed_ stops a posted switch
 * that arrives after closing.
 */
#include "VorleQuib.App/Features/Tray/QuibVideoTrimWindow.h"

#include "VorleQuib.App/Features/Productivity/ProductivityUI.h"
#include "VorleQuib.App/Features/Tray/TrayService.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.Core/Basics/Background.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Tray/FileNaming.h"
#include "VorleQuib.Core/Tray/TrayConversion.h"
#include "VorleQuib.Ui/Controls/Image.h"
#include "VorleQuib.Ui/Controls/ScrollViewer.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Text/Glyphs.h"

#include <QFileInfo>

namespace VorleQuib {

namespace {

// Also the window's minimum size. With 16 of margin on both sides, the 278 sidebar and the 14 gap,
// 1006 - 32 - 278 - 14 leaves 682 for the editor column when the body spans the window.
constexpr double WindowWidth = 1006;
constexpr double WindowHeight = 620;
const QColor CurrentBorder(255, 214, 10, 178);

// Returns a block that has no parent yet, so the caller must insert it into a panel, as each use
// below does at once.
TextBlock& Label(const QString& text, double size, QFont::Weight weight, double opacity)
{
    return *ProductivityUI::Text(text, size, weight, Visuals::White(opacity));
}

} // namespace

QuibVideoTrimWindow::QuibVideoTrimWindow(std::optional<QString> path, QuibVideoTrimPanel::SavedHandler onSaved)
    : PanelWindow("Quib Video", Glyphs::Video, WindowWidth, WindowHeight), onSaved_(std::move(onSaved))
{
    setMinimumSize(int(WindowWidth), int(WindowHeight));
    auto& main = Body().Add<Grid>().Columns({278, Star}).ColumnSpacing(14);
    main.Margin(Thickness(16));

    auto& sidebar = *new Grid();
    sidebar.Rows({Auto, Star});
    auto& heading = sidebar.Add<StackPanel>().Spacing(4);
    heading.Margin({16, 18, 16, 13});
    heading.Insert(Label(Strings::Get("TrimRecent"), 14, QFont::DemiBold, 1.0));
    heading.Insert(Label(Strings::Get("TrimRecentInfo"), 11, QFont::Medium, 0.48));
    sidebarBody_ = &sidebar.Add<Grid>().Row(1);
    main.Insert(*PanelWindow::Card(&sidebar, 0));

    editorHost_ = &main.Add<Grid>().Column(1);

    // Closing does not by itself destroy the window, so the panel is disposed here already. panel_
    // stays set and the destructor disposes it once more, so Dispose must bear a second call.
    Closed.Add([this] {
        closed_ = true;
        if (panel_)
            panel_->Dispose();
    });
    // Last, because Open fills editorHost_ and sidebarBody_, which are null until the lines above
    // have run.
    Open(std::move(path));
}

QuibVideoTrimWindow::~QuibVideoTrimWindow()
{
    if (panel_)
        panel_->Dispose();
}

// The window deletes itself on closing, so the returned pointer is valid only until then; OnClosed
// tells the caller when that happens.
IQuibVideoTrimWindow* QuibVideoTrimWindow::Present(QuibVideoTrimRequest request)
{
    auto* window = new QuibVideoTrimWindow(request.Path, std::move(request.OnSaved));
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (request.OnClosed)
        window->Closed.Add(std::move(request.OnClosed));
    window->BringToFront();
    return window;
}

bool QuibVideoTrimWindow::IsCurrent(const QString& path) const
{
    return currentPath_ && FileNaming::SamePath(path, *currentPath_);
}

void QuibVideoTrimWindow::Open(std::optional<QString> path)
{
    // Disposed before Clear empties the column, and set to null so that the empty card leaves no
    // stale pointer behind for Panel() or the destructor.
    if (panel_) {
        panel_->Dispose();
        panel_ = nullptr;
    }
    editorHost_->Clear();
    currentPath_ = std::move(path);
    const std::vector<QuibVideoHistoryItem>& history = QuibVideoService::History();
    if (!currentPath_) {
        SetSubtitle(Strings::FormatCount("TrimRecentCount", history.size()));
        editorHost_->Insert(*PanelWindow::Card(EmptyState(history.empty()), 0));
    } else {
        SetSubtitle(Strings::Format("TrimSubtitle", FileNaming::LastSegment(*currentPath_)));
        panel_ = &editorHost_->Add<QuibVideoTrimPanel>(*currentPath_, onSaved_);
    }
    RebuildHistory();
}

void QuibVideoTrimWindow::Switch(const QString& path)
{
    if (closed_ || IsCurrent(path))
        return;
    const QString name = FileNaming::LastSegment(path);
    Log::Info("quib video: opening {0} from the history", name);
    try {
        // The file may have gone since its row was built, so it is looked up again; a missing one
        // leads to the empty card and a rebuilt list that shows it as unavailable.
        Open(QFileInfo::exists(path) ? std::optional(path) : std::nullopt);
    } catch (const std::exception& failure) {
        Log::Info("quib video: could not open {0} from the history: {1}", name, Describe(failure));
    }
}

void QuibVideoTrimWindow::RebuildHistory()
{
    sidebarBody_->Clear();
    historyList_ = nullptr;
    const std::vector<QuibVideoHistoryItem>& history = QuibVideoService::History();
    if (history.empty()) {
        auto& note = sidebarBody_->Add<StackPanel>().Spacing(8).Centered();
        note.Insert(*ProductivityUI::Icon(Glyphs::Movies, 22, Visuals::White(0.28)))
            .HAlign(HorizontalAlignment::Center);
        note.Insert(Label(Strings::Get("TrimNoDownloads"), 11, QFont::Medium, 0.45))
            .HAlign(HorizontalAlignment::Center);
        return;
    }
    historyList_ = new StackPanel();
    historyList_->Spacing(8).Margin({9, 0, 9, 12});
    for (const QuibVideoHistoryItem& item : history)
        historyList_->Insert(*HistoryRow(item));
    auto& scroller = sidebarBody_->Add<ScrollViewer>();
    scroller.SetHorizontalScrolling(false);
    scroller.SetVerticalScrolling(true);
    scroller.SetContent(historyList_);
}

Element* QuibVideoTrimWindow::HistoryRow(const QuibVideoHistoryItem& item)
{
    // Copied, because the tap handlers below run long after this call, when the history may have
    // changed.
    const QString path = item.Path;
    const bool exists = QFileInfo::exists(path);
    const bool current = IsCurrent(path);
    const QString name = FileNaming::LastSegment(path);

    auto* row = new Border();
    // The border has the same thickness on every row and is merely clear on the others, so a row
    // keeps its measure when it becomes current. The open file gets the fill of 0.12 even if it is
    // gone from the disk.
    row->Padding(Thickness(8))
        .CornerRadius(6)
        .BorderThickness(1.5)
        .Background(Visuals::White(current  ? 0.12
                                   : exists ? 0.055
                                            : 0.025))
        .BorderBrush(current ? Brush(CurrentBorder) : Visuals::Clear)
        .AccessibleName(name)
        .Role(AccessibleRole::ListItem);
    auto& columns = row->Set<Grid>().Columns({Auto, Star, Auto}).ColumnSpacing(9);

    auto& thumbnail = columns.Add<Grid>().Size(64, 36);
    thumbnail.SetCornerRadius(6);
    thumbnail.SetBackground(Visuals::White(0.08));
    thumbnail.SetOpacity(exists ? 1.0 : 0.42);
    auto& glyph = thumbnail.Insert(*ProductivityUI::Icon(Glyphs::Play, 12, Visuals::White(0.5)));
    glyph.Centered();
    auto& image = thumbnail.Add<Image>().Stretch(Stretch::UniformToFill);
    if (exists)
        TrayService::LoadThumbnail(path, image, glyph, 128);

    auto& texts = columns.Add<StackPanel>().Spacing(3).VAlign(VerticalAlignment::Center).Column(1);
    auto& title = texts.Insert(Label(name, 10, QFont::DemiBold, exists ? 1.0 : 0.48));
    title.SetToolTip(name);
    const QString detail = exists ? TrayConversion::FormatBytes(item.FileSize) + " · " + path
                                  : Strings::Format("TrimUnavailable", path);
    auto& detailText = texts.Insert(Label(detail, 9, QFont::Normal, 0.43));
    detailText.Wrap().MaxLines(2).Trimmed();
    detailText.SetToolTip(path);

    auto& reveal = columns.Add<Grid>().Size(26, 26).Background(Visuals::Clear).Column(2);
    reveal.AccessibleName(Strings::Get("TrayShowInExplorer")).Role(AccessibleRole::Button);
    reveal.Insert(*ProductivityUI::Icon(Glyphs::OpenInNewWindow, 11, Visuals::White(exists ? 0.74 : 0.22)))
        .Centered();
    reveal.SetToolTip(Strings::Get(exists ? "TrayShowInExplorer" : "TrimGone"));
    // exists is the answer from when the row was built: a row built as missing ignores this tap
    // until the list is rebuilt.
    reveal.OnTap([path, exists] {
        if (exists)
            QuibVideoService::Reveal(path);
    });

    // The open file and missing files get no tap handler and keep the ListItem role, so only rows
    // that lead somewhere are announced as buttons.
    if (exists && !current) {
        row->SetToolTip(Strings::Get("TrimOpenInEditor"));
        row->Role(AccessibleRole::Button);
        // The switch rebuilds the list that holds this row, so it runs once the tap is over.
        row->OnTap([this, path] { Post(*this, [this, path] { Switch(path); }); });
    }
    return row;
}

// Shown when no path is open. historyEmpty chooses between two pairs of texts: one for a history
// without entries, one for a history whose entries are all unopened, as after a switch to a
// missing file.
Element* QuibVideoTrimWindow::EmptyState(bool historyEmpty)
{
    auto* stack = new StackPanel();
    stack->Spacing(10).Centered();
    stack->Margin(Thickness(36));
    stack->Insert(*ProductivityUI::Icon(Glyphs::Movies, 34, Visuals::White(0.28)))
        .HAlign(HorizontalAlignment::Center);
    stack
        ->Insert(
            Label(Strings::Get(historyEmpty ? "TrimNoHistory" : "TrimNoAvailable"), 16, QFont::DemiBold, 0.8))
        .HAlign(HorizontalAlignment::Center);
    auto& info = stack->Insert(Label(Strings::Get(historyEmpty ? "TrimNoHistoryInfo" : "TrimNoAvailableInfo"),
                                     12, QFont::Normal, 0.48));
    info.Wrap().TextAlign(TextAlignment::Center).MaxWidth(360).HAlign(HorizontalAlignment::Center);
    return stack;
}

} // namespace VorleQuib
