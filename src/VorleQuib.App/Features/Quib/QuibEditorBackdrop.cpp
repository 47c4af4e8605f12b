/*
 * Builds the gallery's element tree once, then moves it between three states: parked off screen,
 * shown, and hiding. The constructor lays out sheet, chips and cards, Show springs them in, Hide
 * plays the closing motion and calls back, and Park resets everything for the next Show. Search
 * text, settings changes and category taps all end in BuildList, which recreates the cards while
 * the built previews stay cached by widget. Preview building is paced by timers and stops while
 * parked. The flags shown_, hiding_, parked_ and disposed_ decide which calls still act, and
 * Dispose is final.
 */
#include "VorleQuib.App/Features/Quib/QuibEditorBackdrop.h"

#include "VorleQuib.App/Features/Quib/QuibEditSession.h"
#include "VorleQuib.App/Features/Quib/QuibEditorView.h"
#include "VorleQuib.App/Features/Quib/QuibRow.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.App/Overlay/IVorleHost.h"
#include "VorleQuib.Core/Basics/Enums.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Quib/QuibWidgetInfo.h"
#include "VorleQuib.Core/Settings/GeneralSettings.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Platform/Window/Desktop.h"
#include "VorleQuib.Ui/Animation/Animator.h"
#include "VorleQuib.Ui/Controls/ScrollViewer.h"
#include "VorleQuib.Ui/Controls/TextBox.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Shapes/Shape.h"
#include "VorleQuib.Ui/Text/FontIcon.h"
#include "VorleQuib.Ui/Text/Glyphs.h"

#include <cmath>
#include <set>

namespace VorleQuib {

namespace {

// How far past its own height the closed sheet is pushed: a sheet 600 high waits 640 below its
// place.
constexpr double SheetDrop = 40;
// How far below its place a card starts before it springs up; applied only while animations are
// on.
constexpr double CardDrop = 96;
// Used both between the cards of a line and between lines, and passed to the line breaking so that
// both agree.
constexpr double CardGap = 14;
constexpr auto HideDelay = Seconds(0.2);
constexpr auto EscapePoll = Seconds(0.04);
constexpr auto RestoreWindow = Seconds(3);
const QColor ArmedColour(0xFF, 0x9F, 0x0A);

// Asks the system at each use, so a changed animation setting takes effect at the next motion
// without rebuilding the gallery.
bool AnimationsOn()
{
    return Desktop::AnimationsEnabled();
}

} // namespace

Motion QuibEditorBackdrop::Bouncy() const
{
    if (AnimationsOn())
        return SpringMotion::SmoothExtraBounce(0.15);
    return EaseInOutMotion{0.2};
}

QuibRowIds QuibEditorBackdrop::Catalog()
{
    QuibRowIds catalog;
    for (const QuibWidgetId id : QuibEditing::Offered())
        if (QuibRow::Definition(id))
            catalog.push_back(id);
    return catalog;
}

QuibEditorBackdrop::QuibEditorBackdrop(IVorleHost& host, SettingsStore& store)
    : host_(host), window_(host.Hwnd()), store_(&store)
{
    // The display's bounds are divided by its scale to get DIP, so 2560 pixels at scale 1.25 give
    // 2048. A scale of zero or less counts as 1, which avoids a division by zero.
    const VorleDisplay display = host.Display();
    const double scale = display.Scale > 0 ? display.Scale : 1;
    screenWidth_ = display.Bounds.Width() / scale;
    screenHeight_ = display.Bounds.Height() / scale;
    Size(screenWidth_, screenHeight_).Align(HorizontalAlignment::Left, VerticalAlignment::Top);

    dimLayer_ = &Add<Border>().Background(
        LinearGradient{{0.5, 0},
                       {0.5, 1},
                       {{0, QColor(0, 0, 0, 240)}, {0.45, QColor(0, 0, 0, 184)}, {1, QColor(0, 0, 0, 153)}}});
    // A tap on the darkened area ends the session, except while a card is being dragged.
    dimLayer_->OnTap([this] {
        if (!cardDragging_)
            QuibEditSession::End(host_);
    });

    const EditorRow row = EditorRow::Of(store, screenWidth_);
    sheetHeight_ = QuibEditorLayout::SheetHeight(screenHeight_, row.Content().Height + 48);
    const double sheetWidth = QuibEditorLayout::SheetWidth(screenWidth_);
    // The sheet's width less its left and right padding of 20 each; cards are broken into lines
    // against this width.
    listWidth_ = sheetWidth - 40;

    sheet_ = &Add<Border>()
                  .Size(sheetWidth, sheetHeight_)
                  .Align(HorizontalAlignment::Center, VerticalAlignment::Bottom)
                  .CornerRadius({22, 22, 0, 0})
                  .Background(QColor(0x1C, 0x1C, 0x1E))
                  .Outline(Visuals::White(0.08), {1, 1, 1, 0})
                  .Padding({20, 0, 20, 0})
                  .AccessibleName(Strings::Get("QuibAddWidgets"));
    sheet_->OnTap([] {});
    auto& content = sheet_->Set<Grid>().Rows({16, 32, 12, Star});
    content.Add<Border>()
        .Size(40, 4)
        .CornerRadius(2)
        .Background(Visuals::White(0.25))
        .Align(HorizontalAlignment::Center, VerticalAlignment::Bottom);

    auto& header = content.Add<Grid>().Row(1).Columns({Auto, 220, Star, Auto});
    TextBlock* title = QuibEditorView::Label(Strings::Get("QuibAddWidgets"), 15, 0.95, QFont::DemiBold);
    title->VAlign(VerticalAlignment::Center).Margin({0, 0, 14, 0});
    header.Insert(*title);
    searchBox_ = &header.Add<TextBox>()
                      .Placeholder(Strings::Get("EditorSearch"))
                      .Size(12.5)
                      .Padding({10, 5, 10, 5})
                      .CornerRadius(8)
                      .Background(Visuals::White(0.06))
                      .Column(1)
                      .VAlign(VerticalAlignment::Center)
                      .AccessibleName(Strings::Get("EditorSearch"));
    searchBox_->SetHeight(30);
    searchBox_->SetMinHeight(30);
    // Both a press and a change of focus ask the host for the keyboard, so the box can be typed in
    // whichever way it was reached.
    searchBox_->OnPointerPressed([this](PointerArgs&) { host_.FocusKeyboard(); });
    searchBox_->GotFocus.Add([this] { host_.FocusKeyboard(); });
    searchBox_->OnTextChanged([this] {
        // A new query shows its results from the top; rebuilds with other causes keep the scroll
        // offset.
        resetScroll_ = true;
        QueueRebuild();
    });
    auto& chips =
        header.Add<ScrollViewer>().VerticalScrolling(false).HorizontalScrolling(true).Column(2).VAlign(
            VerticalAlignment::Center);
    chips.HorizontalBar().SetCollapsed(true);
    chipPanel_ = &chips.Set<StackPanel>(Orientation::Horizontal).Spacing(6);
    chipPanel_->Margin({14, 0, 12, 0}).VAlign(VerticalAlignment::Center);

    restoreButton_ = &header.Add<Border>()
                          .Height(28)
                          .Padding({12, 0, 12, 0})
                          .CornerRadius(14)
                          .Background(Visuals::White(0.08))
                          .Column(3)
                          .VAlign(VerticalAlignment::Center)
                          .AccessibleName(Strings::Get("QuibRestoreDefaultWidgets"))
                          .Role(AccessibleRole::Button);
    restoreLabel_ = QuibEditorView::Label(Strings::Get("QuibRestoreDefaultWidgets"), 12, 0.85, QFont::DemiBold);
    restoreLabel_->VAlign(VerticalAlignment::Center);
    restoreButton_->SetChild(restoreLabel_);
    restoreButton_->OnPointerEntered(
        [this](PointerArgs&) { restoreButton_->SetBackground(Visuals::White(0.14)); });
    restoreButton_->OnPointerExited(
        [this](PointerArgs&) { restoreButton_->SetBackground(Visuals::White(0.08)); });
    restoreButton_->OnTap([this] { Restore(); });

    listScroller_ = &content.Add<ScrollViewer>().VerticalScrolling(true).HorizontalScrolling(false).Row(3);
    listScroller_->Margin({0, 0, 0, 0});
    cardCanvas_ = &listScroller_->Set<Canvas>();
    cardCanvas_->Width(listWidth_).Align(HorizontalAlignment::Left, VerticalAlignment::Top);
    cardCanvas_->Margin({0, 0, 0, 20});

    doneButton_ = &Add<Border>()
                       .Size(32, 32)
                       .CornerRadius(16)
                       .Background(Visuals::White(0.10))
                       .Outline(Visuals::White(0.14), {0.5, 0.5, 0.5, 0.5})
                       .Align(HorizontalAlignment::Right, VerticalAlignment::Top)
                       .Margin({0, 24, 28, 0})
                       .ToolTip(Strings::Get("EditWorkspaceDone"))
                       .AccessibleName(Strings::Get("EditorDoneEditing"))
                       .Role(AccessibleRole::Button);
    doneButton_->Set<FontIcon>(Glyphs::Cancel, 12).Foreground(Visuals::White(0.85)).Centered();
    doneButton_->OnPointerEntered([this](PointerArgs&) { doneButton_->SetBackground(Visuals::White(0.18)); });
    doneButton_->OnPointerExited([this](PointerArgs&) { doneButton_->SetBackground(Visuals::White(0.10)); });
    doneButton_->OnTap([this] { QuibEditSession::End(host_); });

    ghostIcon_ = new FontIcon;
    ghostIcon_->Size(14).Foreground(Visuals::White(0.9));
    ghostLabel_ = QuibEditorView::Label(QString(), 12, 1.0, QFont::DemiBold);
    auto* ghostRow = new StackPanel(Orientation::Horizontal);
    ghostRow->Spacing(8).VAlign(VerticalAlignment::Center);
    ghostRow->Insert(*ghostIcon_);
    ghostRow->Insert(*ghostLabel_);
    ghostIcon_->VAlign(VerticalAlignment::Center);
    ghostLabel_->VAlign(VerticalAlignment::Center);
    // The ghost lives in a layer of its own, pinned here and handed out by DragLayer, because it
    // must appear above the overlay while the gallery lies under it. The layer ignores the
    // pointer, so the ghost cannot get between the pointer and what is below it.
    dragLayer_ = MakePinned<Canvas>();
    dragLayer_->Size(screenWidth_, screenHeight_).HitTestVisible(false);
    dragLayer_->Align(HorizontalAlignment::Left, VerticalAlignment::Top);
    ghost_ = &dragLayer_->Add<Border>()
                  .Height(40)
                  .CornerRadius(12)
                  .Background(QColor(0x2C, 0x2C, 0x30, 0xF2))
                  .Outline(QColor(0x0A, 0x84, 0xFF), {1.5, 1.5, 1.5, 1.5})
                  .Padding({14, 0, 16, 0})
                  .Collapsed();
    ghost_->SetChild(ghostRow);

    // Neither shown_ nor parked_ is set yet, so this first BuildList hides the cards and starts
    // building previews at once, ahead of the first Show.
    BuildChips();
    BuildList();
    keyChanged_ = QObject::connect(&store, &SettingsStore::KeyChanged, this,
                                   [this](const QString& key) { OnKeyChanged(key); });

    // The same closed position that Park restores, so the first Show starts out like later ones.
    Animator::Set(*dimLayer_, Animator::Property::Opacity, 0);
    Animator::Set(*sheet_, Animator::Property::TranslationY, sheetHeight_ + SheetDrop);

    // A tap of Escape can be shorter than the poll; while the window has the keyboard its key events say so
    // too. The press then counts once: the poll waits for the key to be up again.
    Loaded.Add([this] {
        // The handler sits on the root's preview event, so it sees Escape whichever element below
        // has the focus.
        Element* root = this;
        while (root->Parent())
            root = root->Parent();
        // Drops the connection of an earlier load first; otherwise loading again could handle one
        // press twice.
        escapeKey_.Disconnect();
        escapeKey_ = root->PreviewKeyDown.Add(*this, [this](KeyArgs& args) {
            // Auto-repeat is ignored, so holding the key does not first cancel a drag and then end
            // the session.
            if (args.Key != Qt::Key_Escape || args.IsAutoRepeat || !shown_ || hiding_ || disposed_)
                return;
            args.Handled = true;
            host_.SetEscapeSwallowed();
            escapeArmed_ = false;
            OnEscape();
        });
    });
    Unloaded.Add([this] { escapeKey_.Disconnect(); });
}

QuibEditorBackdrop::~QuibEditorBackdrop()
{
    // Does nothing more when Dispose has already cut the connection.
    QObject::disconnect(keyChanged_);
}

// Compares in DIP, so a change of scale alone also counts: 3840 pixels are 1920 DIP at scale 2 but
// 2560 at 1.5. The tolerance of half a DIP absorbs fractions, as between 1706.67 and 1707.
bool QuibEditorBackdrop::Fits(IVorleHost& host) const
{
    const VorleDisplay display = host.Display();
    const double scale = display.Scale > 0 ? display.Scale : 1;
    return std::abs(display.Bounds.Width() / scale - screenWidth_) < 0.5 &&
           std::abs(display.Bounds.Height() / scale - screenHeight_) < 0.5;
}

double QuibEditorBackdrop::CanvasHeight() const
{
    // The height BuildList last set, without the canvas's bottom margin of 20.
    return cardCanvas_->Height();
}

// shown_ stays true through the closing animation and is cleared by Park, so a call made during
// Hide has no effect. Park has to come between a Hide and the next Show.
void QuibEditorBackdrop::Show()
{
    if (shown_ || disposed_)
        return;
    shown_ = true;
    parked_ = false;
    Animator::Spring(*dimLayer_, Animator::Property::Opacity, 1, Bouncy(), 0.1);
    if (AnimationsOn())
        Animator::Spring(*sheet_, Animator::Property::TranslationY, 0, Bouncy(), 0.05);
    else
        Animator::Set(*sheet_, Animator::Property::TranslationY, 0);
    AnimateCardsIn();
    SetPreviewsVisible(true);
    const int total = int(cards_.size());
    Log::Info("quib editor: shown with {0} of {1} previews ready", total - int(pendingPreviews_.size()), total);
    // Stops a preview run that may still be going from the build ahead. Work resumes through
    // startTimer_ 0.32 s into the opening, or after a millisecond when nothing slides.
    pumpTimer_.Stop();
    startTimer_.Stop();
    startTimer_.Start(AnimationsOn() ? Seconds(0.32) : Seconds(0.001), [this] {
        startTimer_.Stop();
        if (shown_ && !disposed_)
            Pump();
    });
    WatchEscape();
}

void QuibEditorBackdrop::AnimateCardsIn()
{
    const bool animations = AnimationsOn();
    for (std::size_t i = 0; i < cards_.size(); ++i) {
        // The stagger stops growing at the ninth card: the first waits 0.15 s, the fourth 0.375 s,
        // and the ninth and all later ones 0.75 s, so a long list does not keep its end waiting.
        const double delay = 0.15 + 0.075 * double(std::min<std::size_t>(i, 8));
        if (animations) {
            const SpringMotion motion{0.5, 0.85};
            Animator::Spring(*cards_[i], Animator::Property::Opacity, 1, motion, delay);
            Animator::Spring(*cards_[i], Animator::Property::TranslationY, 0, motion, delay);
        } else {
            // Without animations the cards only fade, as they were not lowered by CardDrop either.
            Animator::Spring(*cards_[i], Animator::Property::Opacity, 1, EaseInOutMotion{0.2}, delay);
        }
    }
}

void QuibEditorBackdrop::Hide(std::function<void()> done)
{
    if (disposed_ || hiding_) {
        done();
        return;
    }
    // Stays set until Park clears it, which also silences the Escape key handler in the meantime.
    hiding_ = true;
    escapeTimer_.Stop();
    EndDrag();
    const Motion motion = AnimationsOn() ? Motion(SpringMotion{0.35, 1.0}) : Motion(EaseInOutMotion{0.2});
    Animator::Spring(*dimLayer_, Animator::Property::Opacity, 0, motion);
    if (AnimationsOn())
        Animator::Spring(*sheet_, Animator::Property::TranslationY, sheetHeight_ + SheetDrop, motion);
    else
        Animator::Spring(*sheet_, Animator::Property::Opacity, 0, motion);
    // Park and Dispose stop this timer, so `done` does not run if either comes before the delay is
    // over.
    hideTimer_.Start(HideDelay, [this, done = std::move(done)] {
        hideTimer_.Stop();
        done();
    });
}

// Works from any state but disposed, also in the middle of a Hide, and jumps to the closed look
// without motion.
void QuibEditorBackdrop::Park()
{
    if (disposed_)
        return;
    hideTimer_.Stop();
    escapeTimer_.Stop();
    startTimer_.Stop();
    EndDrag();
    SetPreviewsVisible(false);
    shown_ = false;
    parked_ = true;
    hiding_ = false;
    // An unanswered restore question must not carry over, or the first tap of the next session
    // would reset the row.
    if (restoreArmed_)
        Disarm();
    Animator::Set(*dimLayer_, Animator::Property::Opacity, 0);
    // Needed after a Hide without animations, which faded the sheet out.
    Animator::Set(*sheet_, Animator::Property::Opacity, 1);
    Animator::Set(*sheet_, Animator::Property::TranslationY, sheetHeight_ + SheetDrop);
    for (Element* card : cards_) {
        Animator::Set(*card, Animator::Property::Opacity, 0);
        if (AnimationsOn())
            Animator::Set(*card, Animator::Property::TranslationY, CardDrop);
    }
    // Previews not yet built stay in pendingPreviews_; the next Show continues with them.
    pumpTimer_.Stop();
}

void QuibEditorBackdrop::Dispose()
{
    if (disposed_)
        return;
    // Set before the teardown, so that calls arriving from here on, including a rebuild already
    // queued, return early.
    disposed_ = true;
    hideTimer_.Stop();
    startTimer_.Stop();
    pumpTimer_.Stop();
    escapeTimer_.Stop();
    restoreTimer_.Stop();
    pendingPreviews_.clear();
    QObject::disconnect(keyChanged_);
    EndDrag();
    // The listeners must hear this while their list is still filled. The list holds plain
    // pointers, so it is emptied before previews_ lets go of its views.
    SetPreviewsVisible(false);
    previewListeners_.clear();
    previews_.clear();
}

void QuibEditorBackdrop::WatchEscape()
{
    // Starts unarmed: an Escape already held when the gallery opens counts for nothing until it
    // has been released.
    escapeArmed_ = false;
    escapeTimer_.Repeat(EscapePoll, [this] {
        const bool down = Desktop::IsKeyDown(Desktop::Key::Escape);
        if (!escapeArmed_) {
            // Polls reading up, down, down, up arm, act, do nothing and arm again, so one long
            // press acts once.
            escapeArmed_ = !down;
            return;
        }
        if (!down)
            return;
        escapeArmed_ = false;
        OnEscape();
    });
}

// One press takes one step: during a drag it cancels the drag and leaves the session open, and
// another press is needed to end it.
void QuibEditorBackdrop::OnEscape()
{
    if (cardDragging_) {
        EndDrag();
    } else if (QuibEditorView* editor = QuibEditSession::Editor(window_); editor && editor->Dragging()) {
        editor->EndDrag();
    } else {
        QuibEditSession::End(host_);
    }
}

void QuibEditorBackdrop::BuildChips()
{
    chipPanel_->Clear();
    std::set<QuibWidgetCategory> present;
    // Taken from the whole catalog, not from the search results, so chips do not come and go while
    // typing.
    for (const QuibWidgetId id : Catalog())
        present.insert(QuibEditing::Category(id));
    Chip(Strings::Get("EditorCategoryAll"), std::nullopt);
    const QString prefix = QStringLiteral("EditorCategory");
    for (const QuibWidgetCategory category : EnumValues<QuibWidgetCategory>())
        if (present.contains(category))
            Chip(Strings::Get(prefix + NameOf(category)), category);
}

Element& QuibEditorBackdrop::Chip(const QString& text, std::optional<QuibWidgetCategory> category)
{
    // Two empty optionals compare equal, which marks the chip for all widgets when no category is
    // selected. The look is fixed here, so a new selection needs BuildChips again.
    const bool selected = category == selectedCategory_;
    auto& chip = chipPanel_->Add<Border>()
                     .Height(26)
                     .Padding({11, 0, 11, 0})
                     .CornerRadius(13)
                     .Background(Visuals::White(selected ? 0.18 : 0.06))
                     .AccessibleName(text)
                     .Role(AccessibleRole::Button);
    TextBlock* label = QuibEditorView::Label(text, 12, selected ? 1.0 : 0.6, QFont::DemiBold);
    label->VAlign(VerticalAlignment::Center);
    chip.SetChild(label);
    chip.OnTap([this, category] { SelectCategory(category); });
    return chip;
}

void QuibEditorBackdrop::SelectCategory(std::optional<QuibWidgetCategory> category)
{
    selectedCategory_ = category;
    BuildChips();
    BuildList();
    listScroller_->ChangeView(0.0);
}

void QuibEditorBackdrop::BuildList()
{
    // The old previews are told they are hidden before the list of their listeners is dropped.
    SetPreviewsVisible(false);
    previewListeners_.clear();
    pendingPreviews_.clear();
    cards_.clear();
    cardWidgets_.clear();
    // Takes the cached views out of their frames before the cards are cleared, since previews_
    // keeps them beyond this list. A frame that is already gone reads as null.
    for (const QPointer<Grid>& frame : previewHosts_)
        if (frame)
            frame->Clear();
    previewHosts_.clear();
    cardCanvas_->Clear();
    SettingsStore& store = *store_;

    const EditorRow row = EditorRow::Of(store, screenWidth_);
    const double cardHeight = QuibEditorLayout::CardHeight(row.RowHeight);
    const QString query = searchBox_->Text();
    QuibRowIds list;
    // A widget has to pass both the category and the search to be listed.
    for (const QuibWidgetId id : Catalog())
        if ((!selectedCategory_ || *selectedCategory_ == QuibEditing::Category(id)) &&
            QuibEditing::Matches(QuibWidgetInfo::Name(id), query))
            list.push_back(id);

    double y = 0;
    if (list.empty()) {
        TextBlock* none = QuibEditorView::Label(Strings::Get("EditorNoResults"), 13, 0.5);
        none->Width(listWidth_).TextAlign(TextAlignment::Center).At(0, 24);
        cardCanvas_->Insert(*none);
        // Leaves the canvas some height for the message, as no group adds any.
        y = 64;
    }
    const GeneralSettings general = QuibRow::General(store);
    const QString prefix = QStringLiteral("EditorCategory");
    for (const QuibWidgetCategory category : EnumValues<QuibWidgetCategory>()) {
        QuibRowIds group;
        for (const QuibWidgetId id : list)
            if (QuibEditing::Category(id) == category)
                group.push_back(id);
        if (group.empty())
            continue;
        // Headings appear only when all categories are listed; with one selected, its chip already
        // names it. A heading takes 28 of height.
        if (!selectedCategory_) {
            TextBlock* heading = QuibEditorView::Label(Strings::Get(prefix + NameOf(category)).toUpper(), 11,
                                                       0.4, QFont::DemiBold);
            heading->SetLetterSpacing(40);
            heading->At(0, y + 6);
            cardCanvas_->Insert(*heading);
            y += 28;
        }
        std::vector<double> widths;
        std::vector<double> cardWidths;
        for (const QuibWidgetId id : group) {
            widths.push_back(SingleWidth(id));
            cardWidths.push_back(QuibEditorLayout::CardWidth(widths.back(), StyleCount(id)));
        }
        // Each line holds indices into `group`, and so into both width lists. Cards 200 and 150
        // wide land at x 0 and 214, and the next line starts one card height plus 14 lower.
        for (const std::vector<int>& line : QuibEditing::Lines(cardWidths, listWidth_, CardGap)) {
            double x = 0;
            for (const int index : line) {
                const QuibWidgetId id = group[std::size_t(index)];
                const bool inRow = std::ranges::find(row.Widgets, id) != row.Widgets.end();
                // A widget already in the row counts as fitting without a measurement; the others
                // are tested against the row's present widths.
                const bool fits = inRow || QuibEditing::HasRoom(row.Widths, widths[std::size_t(index)],
                                                                screenWidth_, general);
                Element& card = Card(id, cardWidths[std::size_t(index)], cardHeight, widths[std::size_t(index)],
                                     row.RowHeight, inRow, fits);
                card.SetCanvasPosition({x, y});
                // cards_ and cardWidgets_ grow together, so one index names a card and its widget.
                cards_.push_back(&card);
                cardWidgets_.push_back(id);
                x += cardWidths[std::size_t(index)] + CardGap;
            }
            y += cardHeight + CardGap;
        }
        y += 10;
    }
    cardCanvas_->SetHeight(y);
    // While shown, new cards appear in place without an entrance. Otherwise they are hidden and
    // lowered for AnimateCardsIn.
    if (shown_) {
        Pump();
        return;
    }
    for (Element* card : cards_) {
        Animator::Set(*card, Animator::Property::Opacity, 0);
        if (AnimationsOn())
            Animator::Set(*card, Animator::Property::TranslationY, CardDrop);
    }
    // A parked gallery only queues its previews, so settings changed between sessions cost no
    // preview building until the next Show.
    if (!parked_)
        Pump();
}

void QuibEditorBackdrop::QueueRebuild()
{
    if (rebuildQueued_ || disposed_)
        return;
    rebuildQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the work, so a request made during the rebuild queues another one.
            rebuildQueued_ = false;
            if (disposed_)
                return;
            // Rebuilding would destroy the card under the pointer, so it is put off while one is
            // pressed or dragged. resetScroll_ is left as it is and still applies later.
            if (cardDragging_ || cardPressed_) {
                rebuildPending_ = true;
                return;
            }
            // Read before BuildList clears the canvas, and applied once the new height is known.
            const double offset = resetScroll_ ? 0 : listScroller_->VerticalOffset();
            resetScroll_ = false;
            BuildList();
            listScroller_->ChangeView(offset);
        },
        Qt::QueuedConnection);
}

void QuibEditorBackdrop::OnKeyChanged(const QString& key)
{
    // These settings can affect any preview, so the whole cache goes.
    if (key == u"generalSettings") {
        previews_.clear();
        QueueRebuild();
        return;
    }
    bool dropped = false;
    for (auto preview = previews_.begin(); preview != previews_.end();) {
        const WidgetDefinition* definition = QuibRow::Definition(preview->first);
        // Only previews whose widget lists this key are dropped. A change of the row alone keeps
        // them all and just rebuilds the cards, whose in-row and room states may differ.
        if (definition && definition->SettingsKeys.contains(key)) {
            preview = previews_.erase(preview);
            dropped = true;
        } else {
            ++preview;
        }
    }
    if (dropped || key == QuibRow::SettingsKey)
        QueueRebuild();
}

// Takes two calls: the first asks the question and arms for three seconds, the second restores.
// After the time runs out, the next call asks again.
void QuibEditorBackdrop::Restore()
{
    if (!restoreArmed_) {
        restoreArmed_ = true;
        restoreLabel_->Text(Strings::Get("QuibRestoreQuestion")).Foreground(ArmedColour);
        restoreButton_->SetAccessibleName(restoreLabel_->Text());
        // One timer for every arming, so that the tick of an earlier arming cannot disarm a later one early.
        restoreTimer_.Start(RestoreWindow, [this] { Disarm(); });
        return;
    }
    Disarm();
    // The store is held by a QPointer, which reads as null once the store is destroyed.
    if (!store_)
        return;
    // Replaces only the list of enabled widgets; the other settings pass through unchanged.
    store_->Update<QuibSettings>(QuibRow::SettingsKey, [](QuibSettings settings) {
        settings.EnabledWidgets = QuibSettings::DefaultWidgets();
        return settings;
    });
}

// Reached from the timer, the confirming tap and Park; repeating it changes nothing.
void QuibEditorBackdrop::Disarm()
{
    restoreTimer_.Stop();
    restoreArmed_ = false;
    restoreLabel_->Text(Strings::Get("QuibRestoreDefaultWidgets")).Foreground(Visuals::White(0.85));
    restoreButton_->SetAccessibleName(restoreLabel_->Text());
}

int QuibEditorBackdrop::StyleCount(QuibWidgetId id) const
{
    const WidgetDefinition* definition = QuibRow::Definition(id);
    // A widget without a definition counts as having no styles.
    return definition ? int(definition->Styles.size()) : 0;
}

// BuildList uses this one width for the card, its preview and the room test, so the three agree.
double QuibEditorBackdrop::SingleWidth(QuibWidgetId id) const
{
    return QuibRow::SingleWidth(*store_, id);
}

} // namespace VorleQuib
