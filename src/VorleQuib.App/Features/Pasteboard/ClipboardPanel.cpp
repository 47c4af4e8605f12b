/*
 * Builds and refreshes the browsing view of the clipboard history. A change in the service, a load
 * or a show leads to Rebuild, which refills filters, category chips, toolbar and cards in that
 * order and then has the visible files checked on the pool. filter_, category_ and the search text
 * together decide which entries are listed, and a change to one of them runs RebuildCards alone or
 * with its own row of buttons. The list goes through ShowCards into items_, and AddCards turns it
 * into card views in portions as the user scrolls. Placement in host_ chooses between the shelf
 * layout and the overlay layout.
 */
#include "VorleQuib.App/Features/Pasteboard/ClipboardPanel.h"

#include "VorleQuib.App/Features/Pasteboard/ClipboardCardView.h"
#include "VorleQuib.App/Features/Pasteboard/ClipboardService.h"
#include "VorleQuib.App/Features/Pasteboard/ClipboardShelf.h"
#include "VorleQuib.App/Host/FeatureRegistry.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.App/Settings/Kit/SettingsUI.h"
#include "VorleQuib.App/Settings/SettingsTheme.h"
#include "VorleQuib.Core/Basics/Background.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Ui/Popups/Flyout.h"
#include "VorleQuib.Ui/Text/Glyphs.h"

#include <cmath>

namespace VorleQuib {

namespace {

// The glyph and the string key that one filter button shows; the key serves the tooltip and the
// accessible name too.
struct FilterInfo {
    char16_t Glyph;
    const char* Key;
};

// The content filters take their glyph from ClipboardService::TypeGlyph, so a filter button and
// the type it stands for look alike. The return after the switch covers a value outside the
// enumerators and treats it as All.
FilterInfo InfoOf(ClipboardFilter filter)
{
    switch (filter) {
    case ClipboardFilter::All: return {Glyphs::TiltDown, "ClipboardFilterAllItems"};
    case ClipboardFilter::Favorites: return {Glyphs::FavoriteStarFill, "ClipboardFilterFavorites"};
    case ClipboardFilter::Text:
        return {ClipboardService::TypeGlyph(ClipboardContentType::Text), "ClipboardTypeText"};
    case ClipboardFilter::Link:
        return {ClipboardService::TypeGlyph(ClipboardContentType::Link), "ClipboardFilterLinks"};
    case ClipboardFilter::Color:
        return {ClipboardService::TypeGlyph(ClipboardContentType::Color), "ClipboardFilterColors"};
    case ClipboardFilter::Image:
        return {ClipboardService::TypeGlyph(ClipboardContentType::Image), "ClipboardFilterImages"};
    case ClipboardFilter::File:
        return {ClipboardService::TypeGlyph(ClipboardContentType::File), "ClipboardFilterFiles"};
    }
    return {Glyphs::TiltDown, "ClipboardFilterAllItems"};
}

} // namespace

// The fixed skeleton is made once here: toolbar, category row and card area, stacked in a column.
// Later rebuilds only refill these parts, so the pointers to them stay valid as long as the panel
// does.
ClipboardPanel::ClipboardPanel(ClipboardPanelHost host) : host_(std::move(host))
{
    SetHorizontalAlignment(HorizontalAlignment::Center);
    SetVerticalAlignment(VerticalAlignment::Top);
    SetAccessibleName(Strings::Get("SectionClipboard"));
    column_ = new StackPanel();
    column_->Spacing(11);
    InsertChild(*column_);
    toolbar_ = &column_->Add<Grid>().Height(27);
    categoryRow_ = &column_->Add<Grid>().Height(27);
    cardArea_ = &column_->Add<Grid>();
    scroller_ = &cardArea_->Add<ScrollViewer>().HorizontalScrolling(true).VerticalScrolling(false);
    strip_ = &scroller_->Set<StackPanel>(Orientation::Horizontal).Spacing(9);
    strip_->Margin({2, 0, 0, 0}).VAlign(VerticalAlignment::Top);
    // Loads the next 12 cards once the view is within 221 units, the width of a placeholder card,
    // of the right end. With a scrollable width of 1000 that starts at offset 779. While building_
    // is set the strip is being refilled and its offsets mean nothing yet, so the event is
    // ignored.
    scroller_->OnViewChanged([this] {
        if (!building_ && scroller_->HorizontalOffset() >= scroller_->ScrollableWidth() - 221)
            AddCards(12);
    });
    // Turns vertical wheel movement into sideways scrolling. Touchpads deliver exact pixels, while
    // a plain wheel leaves PixelDelta null and gives only the angle; a notch of -120 then moves
    // the strip 120 to the right. Marking it handled keeps the wheel from scrolling something
    // around the panel as well.
    scroller_->PointerWheel.Add([this](WheelArgs& args) {
        const double delta = args.PixelDelta.isNull() ? args.AngleDelta.y() : args.PixelDelta.y();
        scroller_->ChangeView(scroller_->HorizontalOffset() - delta, std::nullopt);
        args.Handled = true;
    });

    // Search field, filter row and chip row are made once and moved into each new toolbar.
    // Building them anew would lose the typed text and the handlers attached to the search box.
    searchField_ = Pinned<Border>(static_cast<Border*>(SearchField()));
    filters_ = MakePinned<StackPanel>(Orientation::Horizontal);
    filters_->Spacing(2).VAlign(VerticalAlignment::Center);
    chips_ = MakePinned<StackPanel>(Orientation::Horizontal);
    chips_->Spacing(6).VAlign(VerticalAlignment::Center);

    // Changes are followed only while the panel is loaded; the Loaded handler below catches up on
    // what happened in between.
    ConnectWhileLoaded(*this, ClipboardService::Instance(), &ClipboardService::Changed, [this] { Rebuild(); });
    Loaded.Add([this] { Rebuild(); });
    Rebuild();
}

// Showing refreshes the content. Hiding releases the host's lock, which the search box may still
// hold if it had focus when the panel went away.
void ClipboardPanel::OnVisibleChanged(bool visible)
{
    if (visible)
        Rebuild();
    else
        host_.SetLocked(false);
}

// Filter and category are cleared before the text, because clearing the text can rebuild the cards
// and these should already be unfiltered. Scrolling comes last, when the new strip is in place.
void ClipboardPanel::Reset()
{
    filter_ = ClipboardFilter::All;
    category_.reset();
    search_->SetText(QString());
    Rebuild();
    scroller_->ChangeView(0.0, std::nullopt);
}

// The host has to obtain the keyboard first; focus within the panel brings no keystrokes while its
// window does not receive them.
void ClipboardPanel::FocusSearch()
{
    host_.FocusKeyboard();
    search_->Focus();
}

// Makes the rounded search field and sets search_ and clear_ on the way. The constructor calls it
// before the first Rebuild, since RebuildCards reads the text of search_.
Element* ClipboardPanel::SearchField()
{
    auto* field = new Border();
    field->Height(27).CornerRadius(13.5).Background(Visuals::White(0.08)).Padding({9, 0, 9, 0});
    field->VAlign(VerticalAlignment::Center);
    auto& row = field->Set<StackPanel>(Orientation::Horizontal).Spacing(6);
    row.VAlign(VerticalAlignment::Center);
    FontIcon* icon = ClipboardUI::Icon(Glyphs::Search, 11, Visuals::White(0.56));
    icon->VAlign(VerticalAlignment::Center);
    row.Insert(*icon);
    search_ = &row.Add<TextBox>()
                   .Placeholder(Strings::Get("ClipboardSearch"))
                   .Size(11)
                   .Family(Visuals::TextFont)
                   .Foreground(Visuals::White(1))
                   .Background(Visuals::Clear)
                   .Padding({0, 4, 0, 0})
                   .AccessibleName(Strings::Get("ClipboardSearch"));
    search_->SetMinWidth(82);
    search_->SetMaxWidth(150);
    search_->SetMinHeight(0);
    search_->SetVerticalAlignment(VerticalAlignment::Center);
    clear_ = ClipboardUI::IconButton(
        Glyphs::Cancel, 16, 8, Visuals::White(0.48), Strings::Get("ClipboardClearSearch"),
        [this] { search_->SetText(QString()); }, 0, 0.14);
    clear_->SetCollapsed(true);
    clear_->SetVerticalAlignment(VerticalAlignment::Center);
    row.Insert(*clear_);
    // Each edit searches again, and the clear button shows only while there is text to clear. The
    // button just empties the box and relies on this handler for the rest.
    search_->TextChanged.Add([this] {
        clear_->SetCollapsed(search_->Text().isEmpty());
        RebuildCards();
    });
    // The host stays locked for as long as the search box has focus; OnVisibleChanged releases it
    // as well when the panel is hidden.
    search_->GotFocus.Add([this] { host_.SetLocked(true); });
    search_->LostFocus.Add([this] { host_.SetLocked(false); });
    search_->PointerPressed.Add([this](PointerArgs&) { host_.FocusKeyboard(); });
    // A tap on the icon or the padding counts as a tap on the text box.
    field->OnTap([this](TapArgs&) { FocusSearch(); });
    return field;
}

// Guards against being entered again while it runs. A change signalled during a build only sets
// again_, and the loop then makes another pass. Three passes are the limit, so a build that keeps
// causing changes cannot hold the UI thread forever. An exception ends the loop and is logged, and
// building_ is cleared in either case, so later rebuilds still work.
void ClipboardPanel::Rebuild()
{
    if (building_) {
        again_ = true;
        return;
    }
    building_ = true;
    try {
        for (int pass = 0; pass < 3; ++pass) {
            again_ = false;
            RebuildNow();
            if (!again_)
                break;
        }
    } catch (const std::exception& error) {
        Log::Info("clipboard: the panel could not be built: {0}", QString::fromUtf8(error.what()));
    }
    building_ = false;
    CheckFiles();
}

// One full pass. The settings are read once into settings_, so sizes, toolbar and cards of this
// pass agree with each other, and AddCards uses the same copy when it adds more cards later.
void ClipboardPanel::RebuildNow()
{
    settings_ = ClipboardService::Instance().Settings();
    const bool shelf = host_.Placement == ClipboardLocation::Bottom;
    const double width = shelf ? host_.ScreenWidth : ClipboardLayout::PanelWidth(host_.ScreenWidth);
    const double height =
        shelf ? ClipboardLayout::ShelfHeight(settings_) : ClipboardLayout::PanelHeightFor(settings_);
    SetWidth(width);
    SetHeight(height);
    column_->SetMargin(shelf ? Thickness{18, 12, 18, 10} : Thickness{16, 8, 16, 14});
    // The chosen category may have been deleted since the last pass. Without this check the panel
    // would go on filtering by an id that no chip shows.
    if (category_) {
        const auto categories = ClipboardService::Instance().History().Categories();
        if (std::ranges::none_of(categories, [&](const auto& c) { return c.Id == *category_; }))
            category_.reset();
    }
    // Filters and chips are filled before RebuildToolbar places their rows in the new layout. The
    // cards come last, as they depend on the checked category and on the sizes set above.
    RebuildFilters();
    RebuildCategories();
    RebuildToolbar(settings_);
    // The 18 is room added to the card height, giving 163, 209 or 256 depending on the card size.
    cardArea_->SetHeight(ClipboardLayout::Pick(settings_.CardSize, 145, 191, 238) + 18);
    RebuildCards();
}

// Lays out the toolbar for the current placement and settings. The shelf puts search, filters and
// chips in one centred row with a menu at the right; the overlay aligns them left and gives the
// chips a row of their own.
void ClipboardPanel::RebuildToolbar(const ClipboardSettings& settings)
{
    // The three lasting parts are taken out of their old parents before the rows are cleared, so
    // that clearing removes only what is made anew below.
    if (searchField_->Parent())
        static_cast<Panel*>(searchField_->Parent())->Remove(*searchField_);
    if (filters_->Parent())
        static_cast<Panel*>(filters_->Parent())->Remove(*filters_);
    if (chips_->Parent()) {
        // In the overlay layout the chips are the content of a scroll viewer, which is released
        // through SetContent; in the shelf layout they are an ordinary child of a panel.
        if (auto* viewer = dynamic_cast<ScrollViewerBase*>(chips_->Parent()))
            viewer->SetContent(nullptr);
        else
            static_cast<Panel*>(chips_->Parent())->Remove(*chips_);
    }
    toolbar_->Clear();
    categoryRow_->Clear();
    const bool shelf = host_.Placement == ClipboardLocation::Bottom;
    const bool capturing = settings.CaptureEnabled;
    // Glyph and colour show the present state, while the text names what a tap will do: a red
    // record sign goes with the text for pausing.
    Border* capture = ClipboardUI::IconButton(
        capturing ? Glyphs::Record : Glyphs::Pause, 25, 12,
        capturing ? Brush(SettingsTheme::WithAlpha(SettingsTheme::Red, 0.9)) : Visuals::White(0.55),
        Strings::Get(capturing ? "ClipboardPauseCapture" : "ClipboardResumeCapture"),
        [] {
            // Flips the stored value, not the one this button was drawn with, so the tap acts on
            // the setting as it is at that moment.
            ClipboardService::Instance().UpdateSettings([](ClipboardSettings s) {
                s.CaptureEnabled = !s.CaptureEnabled;
                return s;
            });
        },
        0.08, 0.14);
    auto* left = new StackPanel(Orientation::Horizontal);
    left->Spacing(shelf ? 10 : 7).VAlign(VerticalAlignment::Center);
    left->Insert(*searchField_);
    if (settings.ShowTypeFilters)
        left->Insert(*filters_);
    auto* right = new StackPanel(Orientation::Horizontal);
    right->Spacing(6).Align(HorizontalAlignment::Right, VerticalAlignment::Center);
    right->Insert(*capture);
    if (shelf) {
        if (settings.ShowCategories) {
            left->Add<Border>().Size(1, 16).Background(Visuals::White(0.14)).VAlign(VerticalAlignment::Center);
            left->Insert(*chips_);
        }
        left->HAlign(HorizontalAlignment::Center);
        right->Insert(*ShelfMenu());
        categoryRow_->SetCollapsed(true);
    } else {
        left->HAlign(HorizontalAlignment::Left);
        categoryRow_->SetCollapsed(!settings.ShowCategories);
        if (settings.ShowCategories) {
            auto& viewer = categoryRow_->Add<ScrollViewer>().HorizontalScrolling(true).VerticalScrolling(false);
            viewer.HorizontalBar().SetCollapsed(true);
            viewer.SetContent(chips_.Get());
        }
    }
    toolbar_->Insert(*left);
    toolbar_->Insert(*right);
}

// Refills the filter row in the order of the enumeration. It is run again after each choice,
// because the selected button differs in colour, background and content.
void ClipboardPanel::RebuildFilters()
{
    filters_->Clear();
    for (const ClipboardFilter filter : EnumValues<ClipboardFilter>()) {
        const FilterInfo info = InfoOf(filter);
        const bool selected = filter == filter_;
        const Brush brush = Visuals::White(selected ? 1 : 0.58);
        auto& button = filters_->Add<Border>().Height(25).CornerRadius(12.5);
        button.SetMinWidth(25);
        auto& row = button.Set<StackPanel>(Orientation::Horizontal).Spacing(5);
        row.Centered();
        FontIcon* icon = ClipboardUI::Icon(info.Glyph, 11, brush);
        icon->VAlign(VerticalAlignment::Center);
        row.Insert(*icon);
        // Only the selected filter spells out its name; the others are bare icons explained by
        // their tooltip. All has a shorter text here than in its tooltip.
        if (selected) {
            TextBlock* label = ClipboardUI::Label(
                Strings::Get(filter == ClipboardFilter::All ? "ClipboardFilterAll" : info.Key), 11, brush, true,
                1);
            label->VAlign(VerticalAlignment::Center);
            row.Insert(*label);
            button.Padding({9, 0, 9, 0}).Background(Visuals::White(0.17));
        } else {
            button.Background(Visuals::Clear);
        }
        button.ToolTip(Strings::Get(info.Key)).AccessibleName(Strings::Get(info.Key));
        button.SetAccessibleRole(AccessibleRole::Button);
        button.OnTap([this, filter](TapArgs& args) {
            args.Handled = true;
            filter_ = filter;
            RebuildFilters();
            RebuildCards();
        });
    }
}

// Makes one rounded chip with a small icon and a text. The brush colours only the icon, and
// selection changes the background and the text. The caller has to insert the returned element
// into a parent.
Element* ClipboardPanel::CategoryChip(const QString& text, char16_t glyph, Brush brush, bool selected,
                                      std::function<void()> action)
{
    auto* chip = new Border();
    chip->Height(25)
        .CornerRadius(12.5)
        .Padding({9, 0, 9, 0})
        .Background(Visuals::White(selected ? 0.15 : 0.07));
    chip->AccessibleName(text);
    chip->SetAccessibleRole(AccessibleRole::Button);
    auto& row = chip->Set<StackPanel>(Orientation::Horizontal).Spacing(5);
    row.VAlign(VerticalAlignment::Center);
    FontIcon* icon = ClipboardUI::Icon(glyph, 8, std::move(brush));
    icon->VAlign(VerticalAlignment::Center);
    row.Insert(*icon);
    TextBlock* label = ClipboardUI::Label(text, 10, Visuals::White(selected ? 0.95 : 0.66), false, 1);
    label->VAlign(VerticalAlignment::Center);
    row.Insert(*label);
    chip->OnTap([action = std::move(action)](TapArgs& args) {
        args.Handled = true;
        action();
    });
    return chip;
}

// Refills the chip row: first the chip for the whole history, which is selected when category_ is
// empty, then one for each category, then the button that adds one.
void ClipboardPanel::RebuildCategories()
{
    chips_->Clear();
    chips_->Insert(
        *CategoryChip(Strings::Get("SectionClipboard"), Glyphs::History, Visuals::White(1), !category_, [this] {
            category_.reset();
            RebuildCategories();
            RebuildCards();
        }));
    for (const ClipboardCategory& category : ClipboardService::Instance().History().Categories()) {
        // The handlers run long after this loop, so they take the id by value and not a reference
        // to the category.
        const Guid id = category.Id;
        Element* chip = CategoryChip(category.Name, Glyphs::CircleFill, ClipboardUI::FromHex(category.ColorHex),
                                     category_ == id, [this, id] {
                                         category_ = id;
                                         RebuildCategories();
                                         RebuildCards();
                                     });
        ClipboardUI::AttachMenu(
            *chip,
            [this, id] {
                auto menu = std::make_unique<MenuFlyout>();
                // The menu can outlive the panel, so its action checks this pointer. The category
                // is deleted even if the panel has gone by then.
                QPointer<ClipboardPanel> self(this);
                menu->Add(Strings::Get("ClipboardDeleteCategory"),
                          [self, id] {
                              // Leaves the category before it is deleted, so a rebuild set off by
                              // the deletion already lists the whole history.
                              if (self && self->category_ == id)
                                  self->category_.reset();
                              ClipboardService::Instance().History().DeleteCategory(id);
                          })
                    .Glyph(Glyphs::Delete);
                return menu;
            },
            host_.ShowMenu);
        chips_->Insert(*chip);
    }
    // The button is made without an action, because the action needs the finished button as the
    // anchor of the flyout.
    Border* add = ClipboardUI::IconButton(Glyphs::Add, 25, 11, Visuals::White(0.72),
                                          Strings::Get("ClipboardNewCategory"), {}, 0.1, 0.14);
    add->OnTap([this, add](TapArgs&) { ShowNewCategory(*add); });
    chips_->Insert(*add);
}

// The button at the right end of the shelf. Its menu is made on each tap and does nothing when the
// host cannot show menus.
Element* ClipboardPanel::ShelfMenu()
{
    Border* more = ClipboardUI::IconButton(Glyphs::More, 25, 12, Visuals::White(0.72),
                                           Strings::Get("ClipboardMore"), {}, 0.08, 0.14);
    more->OnTap([this, more](TapArgs&) {
        if (!host_.ShowMenu)
            return;
        auto* menu = new MenuFlyout();
        // The menu has no other owner. It is deleted through the event loop, since it is still in
        // use while it reports that it closed.
        menu->Closed.Add([menu] { menu->deleteLater(); });
        QPointer<ClipboardPanel> self(this);
        QPointer<Border> anchor(more);
        menu->Add(Strings::Get("ClipboardNewCategory"),
                  [self, anchor] {
                      if (self && anchor)
                          self->ShowNewCategory(*anchor);
                  })
            .Glyph(Glyphs::Add);
        menu->Add(Strings::Get("ClipboardSettingsMenu"),
                  [] {
                      // The shelf is hidden first, so that it does not stay open over the settings
                      // page.
                      ClipboardShelf::Instance().Hide();
                      FeatureRegistry::RunCommand(QStringLiteral("settings.open:Clipboard"));
                  })
            .Glyph(Glyphs::Settings);
        menu->AddSeparator();
        menu->Add(Strings::Get("ClipboardClearHistory"),
                  [] { ClipboardService::Instance().History().ClearHistory(true); })
            .Glyph(Glyphs::Delete);
        menu->Add(Strings::Get("ClipboardClearEverything"),
                  [] {
                      ClipboardService::Instance().History().ClearHistory(false);
                      // The pins are kept in the widget settings, apart from the history, so
                      // emptying the history does not remove their ids.
                      ClipboardService::Instance().UpdateWidgetSettings([](ClipboardWidgetSettings s) {
                          s.PinnedItemIDs.clear();
                          return s;
                      });
                  })
            .Glyph(Glyphs::Delete);
        host_.ShowMenu(*menu, *more, QPointF(0, 0));
    });
    return more;
}

// Asks for the name and colour of a new category in a flyout next to the anchor. The flyout opens
// above on the shelf, which sits at the bottom, and below otherwise. Nothing happens when the host
// cannot show flyouts.
void ClipboardPanel::ShowNewCategory(Element& anchor)
{
    if (!host_.ShowFlyout)
        return;
    auto* flyout = new Flyout(this);
    flyout->SetPlacement(host_.Placement == ClipboardLocation::Bottom ? PopupPlacement::Above
                                                                      : PopupPlacement::Below);
    // The chosen colour is shared by the swatches, the painter and the create action, which all
    // run after this method has returned. It starts with the first swatch, so a category has a
    // colour even if none is tapped.
    auto chosen = std::make_shared<QString>(ClipboardUI::Swatches.front());
    auto& content = flyout->SetContent<StackPanel>().Spacing(10);
    content.SetWidth(240);
    content.Insert(*ClipboardUI::Label(Strings::Get("ClipboardNewCategory"), 13, Visuals::White(1), true, 1));
    auto& name = content.Add<TextBox>()
                     .Placeholder(Strings::Get("ClipboardCategoryName"))
                     .Size(12)
                     .AccessibleName(Strings::Get("ClipboardCategoryName"));
    name.SetWidth(220);
    auto& swatches = content.Add<StackPanel>(Orientation::Horizontal).Spacing(8);
    // Created empty, because the tap handlers need it before the swatches it paints exist. It is
    // filled after the loop.
    auto paint = std::make_shared<std::function<void()>>();
    for (const QString& color : ClipboardUI::Swatches) {
        auto& swatch =
            swatches.Add<Border>().Size(16, 16).CornerRadius(8).Background(ClipboardUI::FromHex(color));
        swatch.AccessibleName(color);
        swatch.OnTap([chosen, color, paint](TapArgs& args) {
            args.Handled = true;
            *chosen = color;
            (*paint)();
        });
    }
    *paint = [&swatches, chosen] {
        // Child i belongs to colour i of ClipboardUI::Swatches, so this row may hold nothing but
        // the swatches, in that order.
        for (int i = 0; i < swatches.Count(); ++i) {
            auto* swatch = static_cast<Border*>(swatches.ChildAt(i));
            swatch->Outline(Visuals::White(ClipboardUI::Swatches[i] == *chosen ? 1 : 0.3), 1.5);
        }
    };
    (*paint)();
    QPointer<Flyout> guard(flyout);
    QPointer<ClipboardPanel> self(this);
    // Shared by the Enter key and the create button. Flyout and panel are guarded apart, since
    // either may be gone before the other.
    const auto create = [guard, self, chosen, &name] {
        // The text is read before the flyout is hidden, because closing leads to its deletion and
        // the text box goes with it.
        const QString text = name.Text();
        if (guard)
            guard->Hide();
        const auto category = ClipboardService::Instance().History().CreateCategory(text, *chosen);
        if (!self)
            return;
        // When no category was created the present selection stays.
        if (category)
            self->category_ = category->Id;
        // Rebuilds once more even if creating has already signalled a change: the selection was
        // not yet set at that time.
        self->Rebuild();
    };
    name.KeyDown.Add([create](KeyArgs& args) {
        if (args.Key == Qt::Key_Return || args.Key == Qt::Key_Enter) {
            args.Handled = true;
            create();
        }
    });
    auto& buttons = content.Add<StackPanel>(Orientation::Horizontal).Spacing(8);
    buttons.HAlign(HorizontalAlignment::Right);
    buttons.Insert(
        *SettingsUI::Button(Strings::Get("ClipboardCancel"), SettingsUI::ButtonKind::Secondary, [guard] {
            if (guard)
                guard->Hide();
        }));
    buttons.Insert(
        *SettingsUI::Button(Strings::Get("ClipboardCreate"), SettingsUI::ButtonKind::Primary, create));
    // Focus waits until the flyout is open, so the user can type the name at once.
    flyout->Opened.Add([&name] { name.Focus(); });
    flyout->Closed.Add([flyout] { flyout->deleteLater(); });
    host_.ShowFlyout(*flyout, anchor);
}

// Chooses one of three ways: without a query the filtered list is shown at once, a small search
// runs here, and a large one goes to the pool. The first two show their cards before returning,
// the third leaves the old cards until its result comes.
void ClipboardPanel::RebuildCards()
{
    const ClipboardHistory& history = ClipboardService::Instance().History();
    const QString query = search_->Text().trimmed();
    // A search for an earlier text is stopped first, whatever follows, so its result cannot
    // replace the list made for the new text.
    searchStop_.request_stop();
    searching_ = false;
    std::vector<ClipboardItemPtr> candidates =
        ClipboardQuery::PanelItems(history, filter_, category_, QString());
    if (query.isEmpty()) {
        ShowCards(std::move(candidates), true);
        return;
    }
    if (!ClipboardQuery::IsLargeSearch(candidates)) {
        ShowCards(ClipboardQuery::PanelItems(history, filter_, category_, query), false);
        return;
    }
    // A copied text of many megabytes is searched on the pool, so typing stays quick; the cards show the
    // previous result until then, and a newer keystroke drops this search.
    std::vector<ClipboardQuery::SearchText> texts;
    // The worker receives only these texts and the query, not the live entries. It returns
    // positions, so texts and candidates must keep the same order: positions 0 and 3 stand for the
    // first and fourth candidate.
    texts.reserve(candidates.size());
    for (const ClipboardItemPtr& item : candidates)
        texts.push_back(ClipboardQuery::SearchTextOf(*item));
    searching_ = true;
    searchStop_ = RunInBackground(
        *this,
        [texts = std::move(texts), query](std::stop_token stop) {
            return ClipboardQuery::MatchingPositions(texts, query, std::move(stop));
        },
        [this, candidates = std::move(candidates)](const std::vector<std::size_t>& positions) {
            searching_ = false;
            std::vector<ClipboardItemPtr> found;
            found.reserve(positions.size());
            for (const std::size_t position : positions)
                found.push_back(candidates[position]);
            ShowCards(std::move(found), false);
        },
        [this](const std::exception& error) {
            // After a failed search the previous cards remain, but the panel no longer reports
            // that it is searching.
            searching_ = false;
            Log::Info("clipboard: search failed: {0}", QString::fromUtf8(error.what()));
        });
}

// Replaces the list and fills the strip with just enough cards. searchEmpty says that no query was
// set, which decides the message shown when the list is empty.
void ClipboardPanel::ShowCards(std::vector<ClipboardItemPtr> items, bool searchEmpty)
{
    items_ = std::move(items);
    strip_->Clear();
    // Child 0 is the scroller; a second child can only be the empty message of an earlier call.
    if (cardArea_->Count() > 1)
        cardArea_->Remove(*cardArea_->ChildAt(1));
    if (items_.empty()) {
        cardArea_->Insert(*EmptyState(searchEmpty));
        return;
    }
    // The scroll offset counts too, so a rebuild in the middle of the strip has enough cards to
    // stay there. At a width of 920 and an offset of 460 that is 1380 / 230 = 6 cards, plus one
    // spare.
    double visible = std::max(ActualWidth(), scroller_->ViewportWidth()) + scroller_->HorizontalOffset();
    if (std::isnan(visible))
        visible = 0;
    if (visible <= 0)
        visible = Width();
    // Before layout the sizes may be zero or not a number; Width() is tried then, and if that is
    // no number either, one card is made. The clamp needs at least one item, which the early
    // return above ensures.
    const int needed = int(std::ceil((std::isnan(visible) ? 0 : visible) / CardPitch));
    AddCards(std::clamp(needed + 1, 1, int(items_.size())));
}

// Continues where the strip ends: with 7 cards present, a count of 12 and 15 entries it adds
// entries 7 to 14. This works because child i of the strip always belongs to items_[i].
void ClipboardPanel::AddCards(int count)
{
    // A copy, because building a card may run code that replaces items_. The comparison in the
    // loop then stops this call, so old entries do not end up in the new strip.
    const std::vector<ClipboardItemPtr> list = items_;
    const int start = strip_->Count();
    const std::vector<ClipboardCategory> categories = ClipboardService::Instance().History().Categories();
    for (int i = start; i < std::min(int(list.size()), start + count); ++i) {
        if (items_ != list)
            return;
        try {
            strip_->Insert(*new ClipboardCardView(list[std::size_t(i)], categories, settings_, host_));
        } catch (const std::exception& error) {
            Log::Info("clipboard: a {0} card could not be built: {1}",
                      CamelCase(NameOf(list[std::size_t(i)]->ContentType)), QString::fromUtf8(error.what()));
            // An empty space takes the place of a card that failed. Skipping it would shift the
            // later cards against items_, and AddCards would show an entry twice.
            strip_->Add<Border>().Width(221);
        }
    }
}

// The message in place of the cards: a paste sign when there is nothing to list without a query, a
// search sign when the query found nothing.
Element* ClipboardPanel::EmptyState(bool searchEmpty)
{
    auto* stack = new StackPanel();
    stack->Spacing(8).Centered();
    FontIcon* icon = ClipboardUI::Icon(searchEmpty ? Glyphs::Paste : Glyphs::Search, 23, Visuals::White(0.35));
    icon->HAlign(HorizontalAlignment::Center);
    stack->Insert(*icon);
    TextBlock* label = ClipboardUI::Label(Strings::Get(searchEmpty ? "ClipboardEmpty" : "ClipboardNoResults"),
                                          12, Visuals::White(0.55), false, 1);
    label->Medium().HAlign(HorizontalAlignment::Center);
    stack->Insert(*label);
    return stack;
}

// Finds out on the pool whether the files behind the shown images and file entries still exist,
// and hands the answers to the history. One check runs at a time; calls made meanwhile are
// dropped.
void ClipboardPanel::CheckFiles()
{
    if (checking_)
        return;
    // Only entries that have a card are checked, or the first one when the strip is still empty.
    // With 40 entries and 6 cards that is 6.
    const std::size_t count = std::min(items_.size(), std::size_t(std::max(strip_->Count(), 1)));
    std::vector<std::pair<ClipboardItemPtr, ClipboardItem>> candidates;
    for (std::size_t i = 0; i < count; ++i) {
        const auto& item = items_[i];
        if (item->ContentType == ClipboardContentType::Image || item->ContentType == ClipboardContentType::File)
            candidates.emplace_back(item, *item);
    }
    if (candidates.empty())
        return;
    checking_ = true;
    const ClipboardPayloadStorage storage = ClipboardService::Instance().History().Storage();
    // The work reads copies of the entries; the results go to the live ones on the UI thread.
    RunInBackground(
        *this,
        [storage, candidates] {
            std::vector<std::pair<ClipboardItemPtr, bool>> results;
            for (const auto& [item, copy] : candidates)
                results.emplace_back(item, storage.CheckAvailable(copy));
            return results;
        },
        [this](std::vector<std::pair<ClipboardItemPtr, bool>> results) {
            checking_ = false;
            ClipboardService::Instance().History().SetAvailability(results);
        },
        [this](const std::exception& error) {
            // Cleared after a failure too, otherwise no later check would ever start.
            checking_ = false;
            Log::Info("clipboard: checking files failed: {0}", QString::fromUtf8(error.what()));
        });
}

} // namespace VorleQuib
