/*
 * Shows recent clipboard entries as a scrolling list of rows that copy on a tap and offer pin,
 * favorite and delete on hover or in a context menu. The whole list is thrown away and built again
 * whenever the service reports a change, the widget loads, or a timer fires while it is visible.
 * Callbacks that finish later therefore find rows by entry id, or hold guarded pointers, instead
 * of relying on a row still being there. Changes go to the clipboard service, and the rows take
 * their new look from the next rebuild.
 */
#include "VorleQuib.App/Features/Pasteboard/ClipboardWidget.h"

#include "VorleQuib.App/Features/Pasteboard/ClipboardFeature.h"
#include "VorleQuib.App/Features/Pasteboard/ClipboardService.h"
#include "VorleQuib.App/Kit/ScrollFades.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.App/Overlay/IVorleHost.h"
#include "VorleQuib.App/Settings/SettingsTheme.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Ui/Controls/Image.h"
#include "VorleQuib.Ui/Controls/ScrollViewer.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Text/Glyphs.h"

#include <QFileInfo>

namespace VorleQuib {

namespace {

// The white brush takes its opacity as a fraction, QColor as 0 to 255: pinned rows use 153, or
// 0.6, and 191, about 0.75, under the pointer.
Brush Fill(bool pinned, bool hovered)
{
    if (!pinned)
        return Visuals::White(hovered ? 0.11 : 0.06);
    return QColor(82, 20, 23, hovered ? 191 : 153);
}

} // namespace

ClipboardWidget::ClipboardWidget(const WidgetContext& context) : vorle_(context.Vorle)
{
    SetVerticalAlignment(VerticalAlignment::Stretch);
    SetAccessibleName(Strings::Get("SectionClipboard"));
    // The rows show relative times, which grow stale without any change to the history. The timer
    // is created here but starts when the widget becomes visible.
    refresh_ = new QTimer(this);
    refresh_->setInterval(RefreshInterval);
    QObject::connect(refresh_, &QTimer::timeout, this, [this] { Rebuild(); });
    ConnectWhileLoaded(*this, ClipboardService::Instance(), &ClipboardService::Changed, [this] { Rebuild(); });
    // Changes are heard just while the widget is loaded, so loading rebuilds to catch up with what
    // happened before.
    Loaded.Add([this] { Rebuild(); });
    Unloaded.Add([this] { refresh_->stop(); });
    Rebuild();
}

void ClipboardWidget::OnVisibleChanged(bool visible)
{
    if (!visible) {
        refresh_->stop();
        return;
    }
    if (sinceRebuild_.Elapsed() > RefreshInterval) {
        // Not in the same moment as the panel opens.
        QTimer::singleShot(1500, this, [this] {
            // An inactive timer means the widget was hidden or unloaded during the delay. The age
            // is checked again because a change may have rebuilt the list meanwhile. The timer is
            // started below, before this can run.
            if (refresh_->isActive() && sinceRebuild_.Elapsed() > RefreshInterval)
                Rebuild();
        });
    }
    // Starting a running QTimer restarts its interval, so the next refresh is a full interval
    // away.
    refresh_->start();
}

void ClipboardWidget::Rebuild()
{
    sinceRebuild_.Restart();
    Clear();
    // The tags refer to labels of the rows just cleared, so they must go with them; Row adds new
    // ones.
    tags_.clear();
    rows_ = nullptr;
    ClipboardService& service = ClipboardService::Instance();
    const ClipboardWidgetSettings settings = service.WidgetSettings();
    const auto items = ClipboardQuery::WidgetItems(service.History(), settings);
    if (items.empty()) {
        const ClipboardSettings clipboard = service.Settings();
        // An empty list reads as paused unless both the clipboard and its capturing are switched
        // on.
        InsertChild(*EmptyState(clipboard.Enabled && clipboard.CaptureEnabled));
        return;
    }
    auto& viewer = Add<ScrollViewer>().VerticalScrolling(true).HorizontalScrolling(false);
    // The bar is hidden, and the fades attached at the end hint at further rows instead.
    viewer.VerticalBar().SetCollapsed(true);
    rows_ = &viewer.Set<StackPanel>().Spacing(6);
    rows_->Margin({0, 7, 0, 7});
    for (const ClipboardItemPtr& item : items)
        rows_->Insert(*Row(item, settings));
    ScrollFades::Attach(static_cast<GridPanel&>(*this), viewer, 14);
}

// Builds one row and registers its subtitle in tags_, so that ShowCopied can find it. The pin
// state is captured as it is now; the row does not update itself when it changes.
Element* ClipboardWidget::Row(const ClipboardItemPtr& item, const ClipboardWidgetSettings& settings)
{
    ClipboardService& service = ClipboardService::Instance();
    const bool pinned = settings.IsPinned(item->Id);
    TextBlock* title = ClipboardUI::Label(ClipboardUI::DisplayTitle(*item), 12, Visuals::White(0.95), true, 1);
    QString subtitleText = service.RelativeTime(item->LastCopiedAt);
    // With the source shown, an entry from an application called Editor reads Editor, a middle
    // dot, then the relative time. A missing or empty name leaves the time alone.
    if (settings.ShowSourceApp && item->SourceApplication && !item->SourceApplication->isEmpty())
        subtitleText = *item->SourceApplication + QStringLiteral(" \u00b7 ") + subtitleText;
    TextBlock* subtitle = ClipboardUI::Label(subtitleText, 10, Visuals::White(0.55), false, 1);
    auto* texts = new StackPanel();
    texts->Spacing(2).VAlign(VerticalAlignment::Center);
    texts->Insert(*title);
    texts->Insert(*subtitle);

    auto* badges = new StackPanel(Orientation::Horizontal);
    badges->Spacing(4).Margin({0, 0, 2, 0}).VAlign(VerticalAlignment::Center);
    if (pinned)
        badges->Insert(*ClipboardUI::Icon(Glyphs::Pinned, 9, SettingsTheme::Red));
    if (item->IsFavorite)
        badges->Insert(*ClipboardUI::Icon(Glyphs::FavoriteStarFill, 9, SettingsTheme::Yellow));

    const Guid id = item->Id;
    const auto togglePin = [id] {
        // The service receives a function from the old settings to the new ones, so the toggle
        // applies to the settings it holds at that moment, not to the copy this row was built
        // from.
        ClipboardService::Instance().UpdateWidgetSettings(
            [id](ClipboardWidgetSettings s) { return s.TogglingPin(id); });
    };
    const auto favourite = [item] { ClipboardService::Instance().History().ToggleFavorite(*item); };
    // Copying finishes in a callback that may come after the widget is gone, so the callbacks test
    // this pointer before using it.
    QPointer<ClipboardWidget> self(this);
    const auto remove = [self, item] {
        if (self)
            self->Delete(*item);
    };
    auto* actions = new StackPanel(Orientation::Horizontal);
    actions->Spacing(2).VAlign(VerticalAlignment::Center);
    actions->SetCollapsed(true);
    // The resting opacity of 0 leaves just the glyph visible until the pointer is over the button.
    actions->Insert(*ClipboardUI::IconButton(
        item->IsFavorite ? Glyphs::FavoriteStarFill : Glyphs::FavoriteStar, 20, 10,
        item->IsFavorite ? Brush(SettingsTheme::Yellow) : Visuals::White(0.8),
        Strings::Get(item->IsFavorite ? "ClipboardRemoveFavorite" : "ClipboardFavorite"), favourite, 0, 0.14));
    actions->Insert(*ClipboardUI::IconButton(
        pinned ? Glyphs::Pinned : Glyphs::Pin, 20, 10, pinned ? Brush(SettingsTheme::Red) : Visuals::White(0.8),
        Strings::Get(pinned ? "ClipboardUnpin" : "ClipboardPinToTop"), togglePin, 0, 0.14));
    actions->Insert(*ClipboardUI::IconButton(Glyphs::Delete, 20, 10, Visuals::White(0.8),
                                             Strings::Get("ClipboardDelete"), remove, 0, 0.14));

    auto* content = new Grid();
    // The icon and the right-hand group take their natural width, and the texts get what is left.
    content->Columns({Auto, Star, Auto}).ColumnSpacing(9).Margin({8, 0, 8, 0});
    content->Insert(*IconView(*item));
    texts->Column(1);
    content->Insert(*texts);
    // Badges and actions share the last column. The hover handlers below collapse one as they show
    // the other, so the two do not overlap.
    badges->Column(2);
    actions->Column(2);
    content->Insert(*badges);
    content->Insert(*actions);

    auto* row = new Border();
    row->Height(46)
        .CornerRadius(14)
        .Background(Fill(pinned, false))
        .Outline(pinned ? Brush(SettingsTheme::WithAlpha(SettingsTheme::Red, 0.18)) : Visuals::White(0.05), 1)
        .ToolTip(Strings::Get("ClipboardClickToCopy"))
        .AccessibleName(ClipboardUI::DisplayTitle(*item));
    row->SetAccessibleRole(AccessibleRole::Button);
    row->SetChild(content);
    row->OnPointerEntered([row, badges, actions, pinned](PointerArgs&) {
        row->Background(Fill(pinned, true));
        badges->SetCollapsed(true);
        actions->SetCollapsed(false);
    });
    row->OnPointerExited([row, badges, actions, pinned](PointerArgs&) {
        row->Background(Fill(pinned, false));
        badges->SetCollapsed(false);
        actions->SetCollapsed(true);
    });
    const auto copy = [self, item] {
        ClipboardService::Instance().Copy(item, [self, item](bool copied) {
            // Looks the row up by id, since a rebuild between the tap and this callback may have
            // replaced it.
            if (copied && self)
                self->ShowCopied(item->Id);
        });
    };
    row->OnTap([copy](TapArgs& args) {
        args.Handled = true;
        copy();
    });
    // The menu keeps the host's address and not the widget, so opening the history does not depend
    // on this widget still existing.
    IVorleHost* vorle = &vorle_;
    ClipboardUI::AttachMenu(
        *row,
        [copy, togglePin, favourite, remove, pinned, item, vorle] {
            auto menu = std::make_unique<MenuFlyout>();
            menu->Add(Strings::Get("ClipboardCopy"), copy).Glyph(Glyphs::Copy);
            menu->Add(Strings::Get(pinned ? "ClipboardUnpin" : "ClipboardPinToTop"), togglePin)
                .Glyph(Glyphs::Pin);
            menu->Add(Strings::Get(item->IsFavorite ? "ClipboardRemoveFavorite" : "ClipboardFavorite"),
                      favourite)
                .Glyph(Glyphs::FavoriteStar);
            menu->Add(Strings::Get("ClipboardDelete"), remove).Glyph(Glyphs::Delete);
            menu->AddSeparator();
            menu->Add(Strings::Get("ClipboardOpen"), [vorle] { ClipboardFeature::OpenHistory(vorle); })
                .Glyph(Glyphs::Paste);
            menu->Add(Strings::Get("ClipboardSettingsMenu"), [] { ClipboardFeature::OpenSettings(); })
                .Glyph(Glyphs::Settings);
            return menu;
        },
        [vorle](MenuFlyout& menu, Element& anchor, QPointF point) { vorle->ShowMenu(menu, anchor, point); });
    // Keeps the original subtitle text, which ShowCopied needs to put back.
    tags_.push_back({item->Id, subtitle, subtitleText});
    return row;
}

Element* ClipboardWidget::IconView(const ClipboardItem& item)
{
    auto* grid = new Grid();
    grid->Size(30, 30).VAlign(VerticalAlignment::Center);
    auto& plate = grid->Add<Border>().CornerRadius(8).Background(Visuals::White(0.08));
    const auto& storage = ClipboardService::Instance().History().Storage();
    switch (item.ContentType) {
    case ClipboardContentType::Color:
        // Prefers the stored color and otherwise reads the copied text as one; text that does not
        // parse gives opaque black.
        plate.Background(ClipboardUI::FromHex(item.ColorHex ? item.ColorHex : item.TextContent))
            .Outline(Visuals::White(0.15), 1);
        return grid;
    case ClipboardContentType::Image: {
        const auto file = storage.AssetFile(item);
        // Without the file on disk the entry falls through to the type glyph at the end.
        if (!file || !QFileInfo(*file).isFile())
            break;
        auto& image = grid->Add<Image>().Stretch(Stretch::UniformToFill);
        Visuals::ClipContinuous(image, 8);
        FontIcon* glyph =
            ClipboardUI::Icon(ClipboardService::TypeGlyph(item.ContentType), 12, Visuals::White(0.7));
        // The glyph stands in front of the empty image until the thumbnail arrives, and stays if
        // the picture does not decode.
        glyph->Centered();
        grid->Insert(*glyph);
        // The image is the owner, so the result is dropped if a rebuild removes it first. The
        // glyph sits in the same grid, which is why the callback can hold both plainly. A size of
        // 30 asks for a picture up to 60 wide.
        ClipboardUI::ThumbnailAsync(image, file, 30, storage.Using(item),
                                    [target = &image, glyph](const QImage& thumbnail) {
                                        if (thumbnail.isNull())
                                            return;
                                        target->SetSource(thumbnail);
                                        glyph->SetCollapsed(true);
                                    });
        return grid;
    }
    case ClipboardContentType::File: {
        const QStringList paths = storage.FilePaths(item);
        if (!paths.isEmpty()) {
            auto& image = grid->Add<Image>().Stretch(Stretch::Uniform).Margin(3);
            // For several copied files the icon of the first one represents the entry.
            ClipboardService::Instance().IconAsync(
                image, paths.front(), 64, [target = &image](const QImage& icon) { target->SetSource(icon); });
            return grid;
        }
        break;
    }
    default: break;
    }
    FontIcon* glyph = ClipboardUI::Icon(ClipboardService::TypeGlyph(item.ContentType), 12, Visuals::White(0.7));
    glyph->Centered();
    grid->Insert(*glyph);
    return grid;
}

void ClipboardWidget::ShowCopied(const Guid& id)
{
    // Finds nothing when the entry has left the list since the copy began, and then no
    // confirmation is shown.
    const auto found =
        std::ranges::find_if(tags_, [&](const RowTag& tag) { return tag.Id == id && tag.Subtitle; });
    if (found == tags_.end())
        return;
    QPointer<TextBlock> label = found->Subtitle;
    // Taken from the tag and not from the label: on a second copy within 1200 ms the label still
    // shows the confirmation, which would otherwise be restored as the original text.
    const QString text = found->Text;
    label->SetText(QStringLiteral("\u2713 ") + Strings::Get("ClipboardCopied"));
    label->SetForeground(SettingsTheme::Green);
    // With the label as context object, Qt drops the timer if a rebuild deletes the label first.
    QTimer::singleShot(1200, label.data(), [label, text] {
        if (!label)
            return;
        label->SetText(text);
        // Must match the subtitle color that Row uses, as the previous brush is not remembered.
        label->SetForeground(Visuals::White(0.55));
    });
}

void ClipboardWidget::Delete(const ClipboardItem& item)
{
    ClipboardService& service = ClipboardService::Instance();
    const Guid id = item.Id;
    // Unpins as well as deletes, so the widget's settings do not keep the id of an entry that no
    // longer exists.
    service.UpdateWidgetSettings([id](ClipboardWidgetSettings s) { return s.Unpinning(id); });
    service.History().Delete(item);
}

// Fills the widget when there are no rows, with one pair of texts for capturing and another for
// paused.
Element* ClipboardWidget::EmptyState(bool capturing)
{
    auto* grid = new Grid();
    grid->Add<Border>().CornerRadius(14).Background(Visuals::White(0.04)).Margin({0, 8, 0, 8});
    auto& stack = grid->Add<StackPanel>().Spacing(6);
    stack.VAlign(VerticalAlignment::Center).Margin({10, 0, 10, 0});
    FontIcon* glyph = ClipboardUI::Icon(capturing ? Glyphs::Paste : Glyphs::Pause, 18, Visuals::White(0.45));
    glyph->HAlign(HorizontalAlignment::Center);
    stack.Insert(*glyph);
    TextBlock* heading =
        ClipboardUI::Label(Strings::Get(capturing ? "ClipboardNothingCopied" : "ClipboardPaused"), 12,
                           Visuals::White(0.7), true, 1);
    heading->HAlign(HorizontalAlignment::Center);
    stack.Insert(*heading);
    // The hint may wrap to three lines, while the heading is cut to one.
    TextBlock* hint =
        ClipboardUI::Label(Strings::Get(capturing ? "ClipboardNothingCopiedHint" : "ClipboardPausedHint"), 10,
                           Visuals::White(0.45), false, 3);
    hint->TextAlign(TextAlignment::Center);
    stack.Insert(*hint);
    return grid;
}

} // namespace VorleQuib
