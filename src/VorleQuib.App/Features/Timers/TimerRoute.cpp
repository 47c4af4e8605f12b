/*
 * Builds the timer route: one timer with its controls, its expired state, the question before
 * focus mode, or a message when there is no timer, with focus music beside it where wanted.
 * SyncFocus compares the wanted focus and music state with the file's own variables, and the
 * host's size and filter callbacks and the view read the result. The view rebuilds its content
 * only when a key made of the visible state changes; a tick merely updates the digits. Buttons act
 * on the store by timer id, and the store's Changed signal brings the view up to date.
 */
#include "VorleQuib.App/Features/Timers/TimerRoute.h"

#include "VorleQuib.App/Features/Productivity/ProductivityServices.h"
#include "VorleQuib.App/Features/Productivity/ProductivityUI.h"
#include "VorleQuib.App/Features/Productivity/VorleHold.h"
#include "VorleQuib.App/Features/Timers/FocusMusicPlayer.h"
#include "VorleQuib.App/Features/Timers/FocusMusicView.h"
#include "VorleQuib.App/Features/Timers/TimerActivities.h"
#include "VorleQuib.App/Host/FeatureHost.h"
#include "VorleQuib.App/Host/FeatureRegistry.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.App/Overlay/IVorleHost.h"
#include "VorleQuib.Core/Basics/Enums.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Overlay/VorleMode.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Core/Timers/QuibTimersStore.h"
#include "VorleQuib.Core/Timers/TimerDurationFormatter.h"
#include "VorleQuib.Core/Timers/TimerWidgetSettings.h"
#include "VorleQuib.Ui/Controls/TextBox.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Text/Glyphs.h"
#include "VorleQuib.Ui/Text/TextBlock.h"

namespace VorleQuib {
namespace {

// What the route shows now, shared by all its views and written only by SyncFocus. Anything that
// reads these sees the state of the last SyncFocus, which may lag behind the store.
bool focusShown = false;
bool musicShown = false;
std::optional<FocusMusicPlaylist> currentPlaylist;

Brush OrangeBrush(double opacity = 1)
{
    // Turns an opacity from 0 to 1 into an alpha from 0 to 255: 0.14 gives 35.7, rounded to 36.
    return QColor(255, 159, 10, int(std::lround(opacity * 255)));
}

const QColor Green{48, 209, 88};

TextBlock* Message(const QString& text, double opacity, QFont::Weight weight = QFont::Normal)
{
    auto* message = ProductivityUI::Text(text, 11, weight, Visuals::White(opacity));
    message->Centered();
    message->SetTextAlignment(TextAlignment::Center);
    return message;
}

StackPanel* ButtonRow(double spacing)
{
    auto* row = new StackPanel(Orientation::Horizontal);
    row->Spacing(spacing).Align(HorizontalAlignment::Left, VerticalAlignment::Center);
    return row;
}

/// The timer's content above its buttons, for the narrow column beside the music.
StackPanel* TimerColumn(Element* content, Element* row)
{
    auto* column = new StackPanel;
    column->Spacing(10);
    column->Insert(*content);
    row->SetHorizontalAlignment(HorizontalAlignment::Right);
    column->Insert(*row);
    return column;
}

// The left side takes the width it needs and the right side gets the rest.
Grid* Split(Element* left, Element* right)
{
    auto* grid = new Grid;
    grid->Columns({Auto, Star}).ColumnSpacing(10);
    grid->Insert(*left);
    right->SetGridCell(0, 1);
    grid->Insert(*right);
    return grid;
}

Element* Round(char32_t glyph, Brush brush, const char* key, double d, std::function<void()> action)
{
    auto* circle = new Border;
    circle->Size(d, d).CornerRadius(d / 2).Background(Visuals::White(0.1));
    circle->SetVerticalAlignment(VerticalAlignment::Center);
    // The icon grows with the circle: diameters 48, 46 and 44 get size 16, 42 gets 14 and 30 gets
    // 11.
    auto* icon = ProductivityUI::Icon(glyph, d >= 44 ? 16 : d >= 38 ? 14 : 11, std::move(brush));
    icon->Bold().Centered();
    circle->SetChild(icon);
    const QString name = Strings::Get(key);
    circle->AccessibleName(name).ToolTip(name).Role(AccessibleRole::Button);
    ProductivityUI::Clickable(*circle, d, d, std::move(action), true);
    return circle;
}

// Its width follows from the text, so it uses ClickableAuto where Round and Capsule pass a fixed
// size. The radius is half the height, which makes the ends round.
Element* Pill(const QString& text, char32_t glyph, Brush foreground, Brush background,
              std::function<void()> action)
{
    auto* pill = new Border;
    pill->Height(42).CornerRadius(21).Padding({14, 0, 14, 0}).Background(std::move(background));
    pill->SetVerticalAlignment(VerticalAlignment::Center);
    auto* row = new StackPanel(Orientation::Horizontal);
    row->Spacing(6).Centered();
    // The brush is copied here and not moved, since the text below needs it too.
    row->Insert(*ProductivityUI::Icon(glyph, 13, foreground));
    row->Insert(*ProductivityUI::Text(text, 13, QFont::DemiBold, foreground));
    pill->SetChild(row);
    pill->AccessibleName(text).Role(AccessibleRole::Button);
    ProductivityUI::ClickableAuto(*pill, std::move(action));
    return pill;
}

Element* Capsule(const QString& text, double width, QFont::Weight weight, Brush foreground, Brush background,
                 std::function<void()> action)
{
    auto* capsule = new Border;
    capsule->Size(width, 42).CornerRadius(21).Background(std::move(background));
    auto* label = ProductivityUI::Text(text, 13, weight, std::move(foreground));
    label->Centered();
    capsule->SetChild(label);
    capsule->AccessibleName(text).Role(AccessibleRole::Button);
    ProductivityUI::Clickable(*capsule, width, 42, std::move(action), true);
    return capsule;
}

// Goes into the view's key and is not shown to the user.
QString StateText(TimerState state)
{
    return NameOf(state);
}

} // namespace

void TimerRoute::Register(FeatureHost& host)
{
    // The size callback reads musicShown, so whoever changes that has to call RefreshLayout
    // afterwards, as SyncFocus does.
    host.QuibRoute(
        Name,
        [](const WorkspaceContext& context) -> Element* {
            return new TimerRouteView(ProductivityServices::Timers(), context);
        },
        [](const WorkspaceContext&) {
            return musicShown ? Size2{740, 170} : Size2{430, 128};
        });
    // While focus mode is shown, only the Quib mode passes the filter; otherwise every mode does.
    host.WorkspaceFilters.push_back([](VorleMode mode) { return mode == VorleMode::Quib || !focusShown; });
}

bool TimerRoute::FocusShown()
{
    return focusShown;
}

bool TimerRoute::MusicShown()
{
    return musicShown;
}

const std::optional<FocusMusicPlaylist>& TimerRoute::CurrentPlaylist()
{
    return currentPlaylist;
}

Event<>& TimerRoute::MusicChanged()
{
    // Made at the first use, so it does not depend on the order in which static objects are set
    // up.
    static Event<> changed;
    return changed;
}

void TimerRoute::SyncFocus(bool focus)
{
    const auto settings = ProductivityServices::Settings().Get<TimerWidgetSettings>(TimerWidgetSettings::Key);
    // Music needs both focus mode and the setting; leaving focus mode therefore also stops the
    // player below.
    const bool music = focus && settings.ShowFocusMusicPlayer;
    std::optional<FocusMusicPlaylist> playlist;
    if (music)
        playlist = FocusMusicPlaylist::Active(settings);
    // Every call, so that the player follows the settings; an equal source changes nothing there.
    if (playlist)
        FocusMusicPlayer::Shared().Activate(playlist->Source);
    else
        FocusMusicPlayer::Shared().Stop();

    // Compared before the new values are stored, as both answers are still needed after that.
    const bool focusChanged = focus != focusShown;
    const bool musicChanged = music != musicShown || playlist != currentPlaylist;
    if (!focusChanged && !musicChanged)
        return;
    // Another playlist alone changes neither the size nor the allowed modes, so it skips the
    // layout and only raises MusicChanged.
    const bool layoutChanged = focusChanged || music != musicShown;
    // Stored before the calls below, because these can lead back to the size callback, the filter
    // and Refresh, which read the new values from here.
    focusShown = focus;
    musicShown = music;
    currentPlaylist = std::move(playlist);
    // Entering focus mode brings the route up. Leaving it does not close the route here; the
    // buttons that leave focus mode do that themselves.
    if (focusChanged && focus)
        FeatureRegistry::ShowQuibRoute(Name);
    if (layoutChanged)
        FeatureRegistry::RefreshLayout();
    if (musicChanged)
        MusicChanged().Raise();
}

void TimerRoute::Close()
{
    // Without this the next opening would still ask for the old timer instead of the primary one.
    SelectedTimerId.reset();
    FeatureRegistry::CloseQuibRoute();
}

TimerRouteView::TimerRouteView(QuibTimersStore& store, const WorkspaceContext& context)
    : store_(store), window_(context.Vorle)
{
    AccessibleName(Strings::Get("TimerRouteName"));
    WhileLoaded(store_, &QuibTimersStore::Changed, [this] { Refresh(); });
    // Changes made while the view was not loaded went unseen, so loading subscribes and then
    // refreshes once.
    OnLoaded([this] {
        music_ = TimerRoute::MusicChanged().Add(*this, [this] { Refresh(); });
        Refresh();
    });
    OnUnloaded([this] {
        music_ = {};
        // The view may go while the name is being edited; the hold on the window must not outlast
        // it.
        Release();
    });
    // Half a second keeps the shown second close to the real one; ticks without a new text end
    // early in ShowRemaining.
    TimerActivities::TickWhileLoaded(*this, std::chrono::milliseconds(500), [this] { Tick(); });
    Refresh();
}

// Focus mode comes first, then the timer chosen through the route, then the primary one. A focused
// or chosen timer that no longer exists gives null and does not fall through to the next, so the
// view says that it is gone. Focus mode has to imply a focused id, as that is read without a test.
const TimerEntry* TimerRouteView::Selected() const
{
    if (store_.IsFocusModeActive())
        return store_.Find(*store_.FocusedTimerId());
    if (TimerRoute::SelectedTimerId)
        return store_.Find(*TimerRoute::SelectedTimerId);
    return store_.PrimaryTimer();
}

void TimerRouteView::Release()
{
    // Makes releasing repeatable: it is reached from lost focus, the closing keys, a rebuild and
    // unloading, often more than once for one hold.
    if (!held_)
        return;
    held_ = false;
    VorleHold::Set(window_, this, false);
}

void TimerRouteView::Refresh()
{
    // A question about a timer that has been removed or is no longer active has lost its point, so
    // it is dropped and the normal view returns.
    if (confirming_) {
        const TimerEntry* waiting = store_.Find(*confirming_);
        if (!waiting || !waiting->IsActive())
            confirming_.reset();
    }
    const TimerEntry* selected = Selected();
    const bool focus = store_.IsFocusModeActive();
    // Holds all that decides which elements are built. A running timer in focus mode without music
    // gives its id followed by :Running:True:False: and an empty playlist id. The name is left out
    // on purpose: each keystroke renames the timer, and a rebuild would take the box away while
    // typing.
    QString key;
    if (confirming_)
        key = QStringLiteral("confirm");
    else if (!selected)
        key = focus ? QStringLiteral("gone") : QStringLiteral("none");
    else
        key = FormatGuid(selected->Id) + u':' + StateText(selected->State) + u':' +
              (focus ? QStringLiteral("True") : QStringLiteral("False"));
    key += u':' + (focus && TimerRoute::MusicShown() ? QStringLiteral("True") : QStringLiteral("False")) +
           u':' + (TimerRoute::CurrentPlaylist() ? TimerRoute::CurrentPlaylist()->Id : QString());

    // Nothing to rebuild, so only the name and the digits are brought up to date. The name is left
    // alone while it is being edited, or the text would change under the cursor.
    if (key == key_) {
        if (selected && nameBox_ && !held_ && nameBox_->Text() != selected->Label)
            nameBox_->SetText(selected->Label);
        Tick();
        return;
    }
    key_ = key;
    // The hold and both pointers belong to elements that Clear is about to remove. They are given
    // up first, so that nothing reached from here on uses them.
    Release();
    countdown_ = nullptr;
    nameBox_ = nullptr;
    Clear();
    Element* content;
    // The question goes before everything else, even though a timer is usually selected while it
    // is open.
    if (confirming_)
        content = Confirmation(*confirming_);
    else if (!selected && focus)
        content = Unavailable();
    else if (!selected) {
        // Without a timer the route still needs a way back to the widgets.
        auto* row = ButtonRow(10);
        row->Centered();
        row->Insert(
            *Round(Glyphs::ChevronLeft, Visuals::White(0.55), "TimerBack", 30, [] { TimerRoute::Close(); }));
        row->Insert(*Message(Strings::Get("TimerNoneRunning"), 0.5));
        content = row;
    } else if (selected->State == TimerState::Expired)
        content = ExpiredHero(*selected);
    else
        content = Hero(*selected);
    // The route's padding.
    content->SetMargin({12, 7, 12, 7});
    Insert(*content);
    // The new countdown is still empty; this fills it at once instead of at the next tick.
    Tick();
}

void TimerRouteView::Tick()
{
    const TimerEntry* selected = Selected();
    // The countdown is null in the views without a readout, and an expired timer has nothing left
    // to count.
    if (countdown_ && selected && selected->State != TimerState::Expired)
        ShowRemaining(*selected);
}

void TimerRouteView::ShowRemaining(const TimerEntry& timer)
{
    const QString text = TimerDurationFormatter::Focused(store_.RemainingSeconds(timer));
    // Also spares setting the font size. That stays right when music comes or goes, because the
    // key then changes and the new countdown starts empty.
    if (text == countdown_->Text())
        return;
    countdown_->SetText(text);
    // Longer texts get a smaller font to fit. Beside music, seven characters such as 1:25:00 still
    // get 60; without it, more than five already drop from 52 to 40.
    if (WithMusicShown())
        countdown_->SetFontSize(text.size() <= 7 ? 60 : 52);
    else
        countdown_->SetFontSize(text.size() <= 5 ? 52 : 40);
}

TextBlock* TimerRouteView::NewCountdown()
{
    auto* countdown = ProductivityUI::Text({}, 52, QFont::Medium, OrangeBrush());
    // Digits of equal width keep the right-aligned text from jittering as it counts.
    countdown->SetTabularDigits(true);
    countdown->SetHorizontalAlignment(HorizontalAlignment::Right);
    countdown->SetTextAlignment(TextAlignment::Right);
    countdown->AccessibleName(Strings::Get("TimerRemaining"));
    // Kept for Tick and ShowRemaining. Refresh has to reset it before the element is removed.
    countdown_ = countdown;
    return countdown;
}

bool TimerRouteView::WithMusicShown() const
{
    // Asks both, since the store knows at once that focus mode has ended, while the flag waits for
    // SyncFocus.
    return store_.IsFocusModeActive() && TimerRoute::MusicShown();
}

Element* TimerRouteView::WithMusic(Element* content)
{
    content->SetVerticalAlignment(VerticalAlignment::Center);
    auto* grid = new Grid;
    // The timer's column is fixed at 286 and the music takes the rest: of a route 740 wide, 24 go
    // to the margins and 20 to the gap, which leaves 410.
    grid->Columns({Star, 286}).ColumnSpacing(20);
    const std::optional<FocusMusicPlaylist>& playlist = TimerRoute::CurrentPlaylist();
    // Music can be wanted without a playlist to play; a placeholder then keeps the column filled.
    Element* music =
        playlist ? static_cast<Element*>(new FocusMusicView(*playlist)) : FocusMusicView::Unavailable();
    grid->Insert(*music);
    content->SetGridCell(0, 1);
    grid->Insert(*content);
    return grid;
}

Element* TimerRouteView::Hero(const TimerEntry& timer)
{
    // The callbacks keep a copy of the id and look the timer up when pressed, because the entry
    // may have changed or gone by then.
    const Guid id = timer.Id;
    const bool focus = store_.IsFocusModeActive();
    const bool music = WithMusicShown();
    auto* buttons = ButtonRow(music ? 6 : 5);
    // In focus mode there is no way back to the widgets except through the exit button, so the
    // back button is left out.
    if (!focus)
        buttons->Insert(
            *Round(Glyphs::ChevronLeft, Visuals::White(0.55), "TimerBack", 30, [] { TimerRoute::Close(); }));
    const bool running = timer.State == TimerState::Running;
    buttons->Insert(*Round(running ? Glyphs::Pause : Glyphs::Play, running ? OrangeBrush() : Brush(Green),
                           running ? "TimerPause" : "TimerResume", music ? 46 : 48, [this, id] {
                               // Decides by the state at the press, not by the glyph drawn.
                               // Anything but a running timer is started; the new state then
                               // changes the key and the glyph with it.
                               const TimerEntry* now = store_.Find(id);
                               if (now && now->State == TimerState::Running)
                                   store_.Pause(id);
                               else
                                   store_.Start(id);
                           }));
    // Cancelling ends the whole visit: the timer goes, focus mode is left so that it does not wait
    // for a missing timer, and the route closes.
    buttons->Insert(*Round(Glyphs::Cancel, Visuals::White(0.55), "TimerCancel", music ? 42 : 44, [this, id] {
        store_.Cancel(id);
        store_.ExitFocus();
        TimerRoute::Close();
    }));
    if (focus)
        buttons->Insert(*ExitFocusButton());
    else
        buttons->Insert(
            *Pill(Strings::Get("TimerFocus"), Glyphs::Movies, OrangeBrush(), OrangeBrush(0.14), [this, id] {
                // Only opens the question. Focus mode itself starts in Confirmation, once it is
                // answered with continue.
                confirming_ = id;
                Refresh();
            }));
    if (music)
        return WithMusic(TimerColumn(Readout(timer, 13), buttons));
    return Split(buttons, Readout(timer, 11));
}

Element* TimerRouteView::ExpiredHero(const TimerEntry& timer)
{
    const Guid id = timer.Id;
    const bool focus = store_.IsFocusModeActive();
    const bool music = WithMusicShown();
    auto* buttons = ButtonRow(music ? 6 : 5);
    buttons->Insert(*Round(Glyphs::Refresh, OrangeBrush(), "TimerRepeat", music ? 46 : 48,
                           [this, id] { store_.Repeat(id); }));
    buttons->Insert(
        *Round(Glyphs::Stop, Visuals::White(0.7), "TimerStopAlarmShort", music ? 42 : 44, [this, id, focus] {
            // If this timer has gone in the meantime, the press stops the alarm that is current
            // now, so the button still silences something that rings.
            if (store_.Find(id))
                store_.Cancel(id);
            else if (const TimerEntry* expired = store_.CurrentExpiredTimer())
                store_.Cancel(expired->Id);
            // In focus mode the route stays open and is left through the exit button. The captured
            // value holds as long as the button exists, since a change of focus rebuilds the view.
            if (!focus)
                TimerRoute::Close();
        }));
    if (focus)
        buttons->Insert(*ExitFocusButton());

    auto* texts = new StackPanel;
    texts->SetVerticalAlignment(VerticalAlignment::Center);
    if (music)
        texts->Spacing(1);
    auto* label = ProductivityUI::Text(timer.Label.isEmpty() ? Strings::Get("TimerEnded") : timer.Label,
                                       music ? 13 : 11, QFont::Medium, OrangeBrush(0.82));
    label->SetHorizontalAlignment(HorizontalAlignment::Right);
    label->SetTextAlignment(TextAlignment::Right);
    texts->Insert(*label);
    auto* headline =
        ProductivityUI::Text(Strings::Get("TimerFinished"), music ? 44 : 34, QFont::DemiBold, OrangeBrush());
    headline->SetHorizontalAlignment(HorizontalAlignment::Right);
    headline->SetTextAlignment(TextAlignment::Right);
    texts->Insert(*headline);
    if (music)
        return WithMusic(TimerColumn(texts, buttons));
    return Split(buttons, texts);
}

Element* TimerRouteView::Readout(const TimerEntry& timer, double size)
{
    const Guid id = timer.Id;
    auto* stack = new StackPanel;
    stack->SetVerticalAlignment(VerticalAlignment::Center);
    TextBox* box = ProductivityUI::PlainTextBox(size, QFont::Medium, OrangeBrush(0.78), OrangeBrush(0.4),
                                                Strings::Get("TimerPlaceholder"));
    // Set before OnTextChanged is connected, so filling in the name does not count as a rename.
    box->SetText(timer.Label);
    box->SetMaxLength(80);
    box->SetTextAlignment(TextAlignment::Right);
    box->SetHorizontalAlignment(HorizontalAlignment::Stretch);
    box->AccessibleName(Strings::Get("TimerName"));
    // Asks for the keyboard at the press, as the box needs the window to have it before typing can
    // reach it.
    box->PointerPressed.Add([this](PointerArgs&) { window_.FocusKeyboard(); });
    box->GotFocus.Add([this] {
        if (held_)
            return;
        // Does two things: it keeps the window held while the name is edited, and it marks text
        // changes as typed by the user.
        held_ = true;
        VorleHold::Set(window_, this, true);
    });
    box->LostFocus.Add([this] { Release(); });
    box->OnTextChanged([this, box, id] {
        const TimerEntry* now = store_.Find(id);
        // Text set by Refresh arrives while nothing is held and is ignored. A typed change is
        // stored at each keystroke, so there is no separate step that saves the name.
        if (held_ && now && box->Text() != now->Label)
            store_.Rename(id, box->Text());
    });
    box->KeyDown.Add([this](KeyArgs& args) {
        if (args.Key != Qt::Key_Return && args.Key != Qt::Key_Enter && args.Key != Qt::Key_Escape)
            return;
        // Enter and Escape both just end the editing. Escape does not bring the old name back, as
        // each keystroke is already stored.
        args.Handled = true;
        Focus();
        Release();
    });
    nameBox_ = box;
    // Lets the view itself take the focus when Enter or Escape moves it away from the box.
    SetFocusable(true);
    stack->Insert(*box);
    stack->Insert(*NewCountdown());
    return stack;
}

Element* TimerRouteView::Confirmation(const Guid& id)
{
    auto* stack = new StackPanel;
    stack->Spacing(15).SetVerticalAlignment(VerticalAlignment::Center);
    auto* top = ButtonRow(10);
    top->SetHorizontalAlignment(HorizontalAlignment::Center);
    auto* icon = ProductivityUI::Icon(Glyphs::Movies, 18, OrangeBrush());
    icon->Align(HorizontalAlignment::Center, VerticalAlignment::Top).Margin({0, 2, 0, 0});
    top->Insert(*icon);
    auto* question =
        ProductivityUI::Text(Strings::Get("TimerFocusConfirm"), 15, QFont::DemiBold, Visuals::White(0.76));
    question->SetWrapping(TextWrapping::Wrap);
    question->SetTextAlignment(TextAlignment::Center);
    question->SetMaxWidth(356);
    top->Insert(*question);
    stack->Insert(*top);
    auto* answers = ButtonRow(12);
    answers->SetHorizontalAlignment(HorizontalAlignment::Center);
    answers->Insert(*Capsule(Strings::Get("TimerCancelButton"), 92, QFont::Medium, Visuals::White(0.62),
                             Visuals::White(0.08), [this] {
                                 // Forgets the question; the key changes with it, so Refresh
                                 // builds the timer's view again.
                                 confirming_.reset();
                                 Refresh();
                             }));
    answers->Insert(*Capsule(Strings::Get("TimerContinue"), 110, QFont::DemiBold, OrangeBrush(),
                             OrangeBrush(0.16), [this, id] {
                                 // Cleared before EnterFocus, so that a refresh set off by the
                                 // store does not find the question still open. The id is this
                                 // callback's own copy and survives the reset.
                                 confirming_.reset();
                                 store_.EnterFocus(id);
                                 // Covers the case that the store reported no change. If it did,
                                 // the key already matches and nothing is built twice.
                                 Refresh();
                             }));
    stack->Insert(*answers);
    return stack;
}

Element* TimerRouteView::Unavailable()
{
    const bool music = WithMusicShown();
    auto* stack = new StackPanel;
    stack->Spacing(9).SetVerticalAlignment(VerticalAlignment::Center);
    TextBlock* message = Message(Strings::Get("TimerFocusedGone"), 0.62, QFont::Medium);
    // Beside the music the message has only the 286 wide column, so it wraps and is set to size
    // 12.
    if (music) {
        message->SetFontSize(12);
        message->SetWrapping(TextWrapping::Wrap);
    }
    stack->Insert(*message);
    // The focused timer has gone, so leaving focus mode is the one action offered.
    Element* exit = ExitFocusButton();
    exit->SetHorizontalAlignment(HorizontalAlignment::Center);
    stack->Insert(*exit);
    return music ? WithMusic(stack) : stack;
}

Element* TimerRouteView::ExitFocusButton()
{
    return Pill(Strings::Get("TimerExitFocus"), Glyphs::BackToWindow, OrangeBrush(), OrangeBrush(0.14), [this] {
        // Changes the store alone; the route's own flags follow when the change reaches SyncFocus.
        store_.ExitFocus();
        TimerRoute::Close();
    });
}

} // namespace VorleQuib
