/*
 * Builds the views of the message activity, two wings and a card, and keeps them in line with the
 * messages store. Taps, keys and pointer moves call the store; Update then chooses wings or card,
 * rebuilds the rows if their key changed, and runs UpdateReply and Tick. The card object is a
 * child of its root element and goes with it. Rows leave refreshers in a shared list that Tick
 * runs, so rows and list have to be cleared together.
 */
#include "VorleQuib.App/Features/Chat/MessageCard.h"

#include "VorleQuib.App/Features/Chat/MessageAudioPlayer.h"
#include "VorleQuib.App/Features/Chat/MessageCardParts.h"
#include "VorleQuib.App/Features/Chat/MessagePresenter.h"
#include "VorleQuib.App/Features/Chat/MessageRows.h"
#include "VorleQuib.App/Features/Chat/MessageVisuals.h"
#include "VorleQuib.App/Features/Chat/MessageVoiceRecorder.h"
#include "VorleQuib.App/Features/Chat/MessagesStore.h"
#include "VorleQuib.App/Features/Chat/ReplyKeyboard.h"
#include "VorleQuib.App/Features/Chat/SendButton.h"
#include "VorleQuib.App/Features/Chat/Waveform.h"
#include "VorleQuib.App/Features/LiveActivities/Visuals/ActivityVisuals.h"
#include "VorleQuib.App/Features/Productivity/ProductivityUI.h"
#include "VorleQuib.App/Host/FeatureRegistry.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.App/Overlay/IVorleHost.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Ui/Controls/TextBox.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Layout/Grid.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Shapes/Shape.h"
#include "VorleQuib.Ui/Text/FontIcon.h"
#include "VorleQuib.Ui/Text/TextBlock.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QRegularExpression>

#include <cmath>
#include <numbers>

namespace VorleQuib {

namespace {

constexpr char32_t MessageGlyph = 0xE8BD;
constexpr char32_t AttachGlyph = 0xE723;
constexpr char32_t EmojiGlyph = 0xE76E;
constexpr char32_t DeleteGlyph = 0xE74D;
constexpr char32_t PauseGlyph = 0xE769;
constexpr char32_t ResumeGlyph = 0xE720;
/// The island's wings hold 22 px content this far from their outer edge.
constexpr double IslandInset = 7.18;
constexpr double IslandContent = 22;

/// Milliseconds since the program started, for the recording dot's pulse.
double SecondsRunning()
{
    // The clock starts at the first call. The pulse needs only a steadily growing number of
    // seconds, not a particular zero.
    static QElapsedTimer started = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return double(started.elapsed()) / 1000;
}

QString FirstWord(const QString& title)
{
    const QStringList words = title.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    return words.isEmpty() ? title : words.front();
}

/// Folded or empty, the wings; open, the card; nothing at all without messages.
bool HasEntries(const MessagesStore& store)
{
    return !store.Stack().Entries().empty();
}

} // namespace

std::unique_ptr<LiveActivityViews> MessageCard::Create(Setup setup)
{
    // Not held by a smart pointer: the constructor makes the card a child of root_, so it is freed
    // with that element.
    auto* card = new MessageCard(std::move(setup));
    auto views = std::make_unique<LiveActivityViews>();
    views->LeftWing = card->leftWing_;
    views->RightWing = card->rightWing_;
    views->Card = card->root_;
    QPointer<MessageCard> alive(card);
    views->Update = [alive](const ClosedPill&) {
        if (alive)
            alive->Update();
    };
    // Click holds the store and not the card, so it doesn't depend on the card's lifetime; the
    // store has to outlive the views.
    MessagesStore* store = &card->store_;
    views->Click = [store] { store->Expand(); };
    views->Controls = {card->root_, card->leftWing_, card->rightWing_};
    return views;
}

Thickness MessageCard::Leading(const ClosedPill& pill)
{
    if (!pill.Island)
        return {};
    // Example with a wing 60 wide: 7.18 on the left and 60 - 7.18 - 22 = 30.82 on the right leave
    // exactly 22 for the content. Trailing is the mirror image.
    const double wing = MessagePresenter::CompactWing(pill);
    return {IslandInset, 0, wing - IslandInset - IslandContent, 0};
}

Thickness MessageCard::Trailing(const ClosedPill& pill)
{
    if (!pill.Island)
        return {};
    const double wing = MessagePresenter::CompactWing(pill);
    return {wing - IslandInset - IslandContent, 0, IslandInset, 0};
}

// store_ is declared before setup_, so its reference is taken before the move; after that only
// setup_ is read, as setup has been moved from.
MessageCard::MessageCard(Setup setup) : store_(setup.Store), setup_(std::move(setup))
{
    BuildWings(setup_.Pill);
    rows_ = new StackPanel;

    box_ = ProductivityUI::PlainTextBox(14, QFont::Normal, Visuals::White(1), Visuals::White(0.4), {});
    boxFrame_ = new Border;
    boxFrame_->Height(36).CornerRadius(18).Background(Visuals::White(0.1)).Outline(Visuals::White(0.07), 1);
    boxFrame_->Padding({14, 0, 14, 0});
    boxFrame_->SetChild(box_);
    // The choice is made at the click, by the same OffersVoice test that picks the glyph in
    // UpdateReply, so the button does what it shows.
    send_ = std::make_unique<SendButton>([this] {
        if (OffersVoice())
            store_.ToggleVoiceRecording();
        else
            store_.SendReply();
    });
    sendVoice_ = std::make_unique<SendButton>([this] { store_.SendVoiceRecording(); });
    // Order matters: the reply row takes in boxFrame_ and send_, the recording row sendVoice_, so
    // those have to exist by now.
    replyRow_ = BuildReplyRow();
    recordingRow_ = BuildRecordingRow();
    blockedRow_ = BuildBlockedRow();
    reactionRow_ = MessageCardParts::Reactions(store_);

    replyArea_ = new Grid;
    // The four rows share one cell and UpdateReply shows one at most; the fixed height keeps the
    // card from changing size as they swap.
    replyArea_->Height(36).Margin({0, 12, 0, 0});
    for (Element* row : {replyRow_, recordingRow_, reactionRow_, blockedRow_})
        replyArea_->Insert(*row);

    auto* content = new Border;
    content->Padding({18, 10, 18, 0});
    auto& column = content->Set<StackPanel>();
    column.Insert(*rows_);
    column.Insert(*replyArea_);
    root_ = new Grid;
    root_->Background(Visuals::Clear);
    root_->Insert(*content);
    setParent(root_);

    keyboard_ = new ReplyKeyboard({store_, *box_, setup_.Host, setup_.TookKeyboard, [this] { Update(); },
                                   [this] { return root_->IsLoaded(); }},
                                  this);
    WireRoot();
    WireBox();
    ticker_.setInterval(1000);
    connect(&ticker_, &QTimer::timeout, this, [this] { Tick(); });
}

// Defined here, where SendButton is a complete type, as the unique_ptr members need it for
// destruction.
MessageCard::~MessageCard() = default;

void MessageCard::BuildWings(const ClosedPill& pill)
{
    leftWing_ = new Grid;
    leftWing_->Background(Visuals::Clear);
    auto& leftPad = leftWing_->Add<Border>().Padding(Leading(pill));
    leftPad.SetChild(MessageVisuals::AppTile(pill.Island ? 22 : 20));
    leftPad.Child()->SetHorizontalAlignment(HorizontalAlignment::Center);
    leftPad.Child()->SetVerticalAlignment(VerticalAlignment::Center);

    rightWing_ = new Grid;
    rightWing_->Background(Visuals::Clear);
    auto& rightPad = rightWing_->Add<Border>().Padding(Trailing(pill));
    rightPad.SetChild(
        ActivityVisuals::Icon(MessageGlyph, 14, ActivityVisuals::Brush(MessageVisuals::Accent, 1)));
}

Element* MessageCard::BuildReplyRow()
{
    Element* attach = MessageCardParts::IconButton(AttachGlyph, Strings::Get("MessagesSendFile"), [this] {
        store_.AttachFile(setup_.Host ? setup_.Host->Surface() : nullptr);
    });
    Element* emoji = MessageCardParts::RoundButton(
        EmojiGlyph, Strings::Get("MessagesEmoji"), [this] { store_.ToggleReactions(); }, nullptr);
    return MessageCardParts::Columns(*attach, *boxFrame_, send_->Element(), *emoji);
}

Element* MessageCard::BuildRecordingRow()
{
    Element* remove = MessageCardParts::IconButton(DeleteGlyph, Strings::Get("MessagesDeleteRecording"),
                                                   [this] { store_.CancelVoiceRecording(); });
    auto* pill = new Border;
    pill->Height(36).CornerRadius(18).Background(Visuals::White(0.1)).Outline(Visuals::White(0.16), 1);
    pill->Padding({14, 0, 14, 0});
    auto& line = pill->Set<StackPanel>(Orientation::Horizontal).Spacing(10);
    recordingDot_ = &line.Add<Ellipse>().Size(9, 9).VAlign(VerticalAlignment::Center);
    recordingTime_ = &line.Insert(
        *ActivityVisuals::Text(QStringLiteral("0:00"), 14, QFont::Normal, Visuals::White(1), true));
    recordingTime_->Width(36);
    recordingWave_ = new Waveform(197, 18, 40, MessageVisuals::Accent);
    recordingWave_->SetVerticalAlignment(VerticalAlignment::Center);
    line.Insert(*recordingWave_);
    // The last argument hands back the icon. UpdateReply uses pauseIcon_ each time, so this row
    // has to be built before the first update.
    Element* pause = MessageCardParts::RoundButton(
        PauseGlyph, Strings::Get("MessagesPause"), [this] { store_.ToggleVoicePause(); }, &pauseIcon_);
    return MessageCardParts::Columns(*remove, *pill, *pause, sendVoice_->Element());
}

Element* MessageCard::BuildBlockedRow()
{
    auto* row = new Grid;
    row->Columns({Star, Auto}).ColumnSpacing(10).Margin({4, 0, 0, 0});
    TextBlock& explanation = row->Insert(*ActivityVisuals::Text(Strings::Get("MessagesKeyboardBlocked"), 11.5,
                                                                QFont::Medium, Visuals::White(0.75)));
    explanation.SetWrapping(TextWrapping::Wrap);
    explanation.SetMaxLines(2);
    auto& button = row->Add<Border>()
                       .Height(28)
                       .Padding({12, 0, 12, 0})
                       .CornerRadius(14)
                       .Background(ActivityVisuals::Brush(MessageVisuals::Accent, 1));
    button.Column(1).VAlign(VerticalAlignment::Center);
    TextBlock& label =
        *ActivityVisuals::Text(Strings::Get("MessagesReopenAsAdmin"), 12, QFont::DemiBold, Visuals::White(1));
    label.SetTrimming(TextTrimming::None);
    button.SetChild(&label);
    button.SetToolTip(Strings::Get("MessagesReopenAsAdminInfo"));
    button.SetAccessibleName(Strings::Get("MessagesReopenAsAdmin"));
    button.OnTap([](TapArgs& args) {
        args.Handled = true;
        FeatureRegistry::RunCommand(QStringLiteral("app.reopen-as-admin"));
    });
    row->SetCollapsed(true);
    return row;
}

void MessageCard::WireBox()
{
    // UpdateReply also writes to the box. settingText_ marks those writes, which come from the
    // store and must not be sent back to it as a new draft.
    box_->TextChanged.Add(*this, [this] {
        if (!settingText_)
            store_.SetDraft(box_->Text());
    });
    box_->KeyDown.Add(*this, [this](KeyArgs& args) {
        // Return calls SendReply even when the box is empty, where the button would offer a
        // recording instead. Both key codes are needed, as the keypad's Enter has its own.
        if (args.Key == Qt::Key_Return || args.Key == Qt::Key_Enter) {
            args.Handled = true;
            store_.SendReply();
        } else if (args.Key == Qt::Key_Escape) {
            args.Handled = true;
            store_.Dismiss();
        }
    });
    box_->PointerPressed.Add(*this, [this](PointerArgs&) { keyboard_->TakeKeyboard(); });
    box_->GotFocus.Add(*this, [this] { boxFrame_->SetBorderBrush(Visuals::White(0.16)); });
    box_->LostFocus.Add(*this, [this] { boxFrame_->SetBorderBrush(Visuals::White(0.07)); });
}

void MessageCard::WireRoot()
{
    root_->SetClip(Clip::Bounds());
    root_->PointerEntered.Add(*this, [this](PointerArgs&) {
        if (store_.IsHovered())
            return;
        store_.SetHovered(true);
        store_.Notify();
    });
    root_->PointerExited.Add(*this, [this](PointerArgs&) {
        if (!store_.IsHovered())
            return;
        store_.SetHovered(false);
        store_.Stack().SetHoveredId(std::nullopt);
        store_.Notify();
    });
    root_->Loaded.Add(*this, [this] { Loaded(); });
    root_->Unloaded.Add(*this, [this] { Unloaded(); });
}

void MessageCard::Loaded()
{
    // Old connections go first, so a second Loaded without an Unloaded between them doesn't make
    // each signal run Tick twice.
    for (const auto& connection : media_)
        disconnect(connection);
    // These signals drive the fast parts: the player sends Changed every 50 ms while it plays, so
    // progress moves smoothly, while the one-second ticker is enough for the ages.
    media_ = {
        connect(&store_.Player(), &MessageAudioPlayer::Changed, this, [this] { Tick(); }),
        connect(&store_.Recorder(), &MessageVoiceRecorder::Changed, this, [this] { Tick(); }),
    };
    ticker_.start();
}

void MessageCard::Unloaded()
{
    for (const auto& connection : media_)
        disconnect(connection);
    media_.clear();
    ticker_.stop();
    keyboard_->Unloaded();
}

bool MessageCard::HasText() const
{
    // A draft of spaces only counts as empty, so the button can still offer the microphone. The
    // store's draft is read and not the box, since the box may not have caught up yet.
    return !store_.Draft().trimmed().isEmpty();
}

bool MessageCard::OffersVoice() const
{
    return !HasText() && !store_.Recorder().IsRecording();
}

void MessageCard::Update()
{
    // Three outcomes: expanded shows the card; folded with entries shows the wings; folded without
    // entries hides both. With no Expanded function the card counts as folded.
    const bool expanded = setup_.Expanded ? setup_.Expanded() : false;
    root_->SetCollapsed(!expanded);
    const bool wings = !expanded && HasEntries(store_);
    leftWing_->SetCollapsed(!wings);
    rightWing_->SetCollapsed(!wings);
    const auto& entries = store_.Stack().Entries();
    if (!entries.empty()) {
        const QString name = Strings::Format("MessagesFrom", entries.back().Title());
        leftWing_->SetAccessibleName(name);
        rightWing_->SetAccessibleName(name);
    }
    // A folded card isn't refreshed. The key is left as it was, so the first Update after opening
    // notices what changed in the meantime. Tick comes last because it fills in the ages of rows
    // just built.
    if (expanded) {
        RebuildRowsIfNeeded();
        UpdateReply();
        Tick();
    }
}

void MessageCard::RebuildRowsIfNeeded()
{
    QStringList signatures;
    for (const MessageEntry& entry : store_.Stack().Entries()) {
        // The key is made of values the rows are built from. Entry a with message 7, 2 unread, 1
        // earlier, no reply or image and the text Hi gives a:7:2:1:::Hi, and with previews on the
        // key ends in #True. Anything new that Row shows has to be added here, or a change in it
        // alone won't rebuild the rows; ages are left out, since Tick updates them in place.
        signatures.append(
            QStringList{entry.Id, QString::number(entry.Message.Id), QString::number(entry.UnreadCount),
                        QString::number(entry.Earlier.size()), entry.SentReply.value_or(QString()),
                        entry.Message.ImagePath.value_or(QString()), MessageRows::BodyText(entry, store_)}
                .join(u':'));
    }
    const bool previews = store_.Connection().CardSettings().ShowsPreview;
    const QString key =
        signatures.join(u'|') + u'#' + (previews ? QStringLiteral("True") : QStringLiteral("False"));
    if (key == rowsKey_)
        return;
    rowsKey_ = key;
    // The refreshers hold references into the old rows, so the list has to go with them; otherwise
    // the next Tick would write to removed elements.
    rows_->Clear();
    tickActions_.clear();
    bool first = true;
    for (const MessageEntry& entry : store_.Stack().Entries()) {
        // The exchange returns the old value, so the first row gets no line above it: three
        // entries get two lines.
        if (!std::exchange(first, false))
            rows_->Add<Border>().Height(1).Background(Visuals::White(0.08)).Margin({0, 10, 0, 10});
        rows_->Insert(*Row(entry));
    }
}

TextBlock* MessageCard::Line(const QString& text, Brush brush)
{
    TextBlock* line = MessageRows::BodyBlock(text, std::move(brush));
    line->Size(MessageRows::TextWidth, MessageRows::LineHeight);
    return line;
}

Element* MessageCard::Row(const MessageEntry& entry)
{
    const std::vector<MessageRows::TextLine> lines = MessageRows::TextLines(entry, store_);
    const int lineCount = MessageRows::TextLineCount(entry, store_);
    const bool photo = MessageRows::ShowsPhoto(entry, store_);
    const bool audio = MessageRows::ShowsAudio(entry, store_) && entry.Message.Audio;
    const Brush brush = entry.SentReply                      ? ActivityVisuals::Brush(MessageVisuals::Accent, 1)
                        : MessageRows::Failed(entry, store_) ? ActivityVisuals::Brush(MessageVisuals::Coral, 1)
                                                             : Visuals::White(0.88);

    auto* text = new StackPanel;
    text->Spacing(2).Width(MessageRows::TextWidth);
    text->Insert(*Header(entry));
    if (audio) {
        // The audio row takes the place of the last line, so three lines give two texts and the
        // player. Writing i + 1 < size rather than i < size - 1 also holds for an empty list,
        // where the unsigned subtraction would wrap round.
        for (std::size_t i = 0; i + 1 < lines.size(); ++i)
            text->Insert(*Line(lines[i].Text, Visuals::White(0.5)));
        text->Insert(*MessageCardParts::AudioRow(*entry.Message.Audio, store_.Player(), tickActions_));
    } else if (lines.size() == 1) {
        // A lone text may wrap: with a line count of 2 it gets twice LineHeight, with 1 it stays
        // on one line.
        TextBlock* body = MessageRows::BodyBlock(lines.front().Text, brush);
        body->SetWrapping(lineCount >= 2 ? TextWrapping::Wrap : TextWrapping::NoWrap);
        body->SetMaxLines(lineCount);
        body->Size(MessageRows::TextWidth, lineCount * MessageRows::LineHeight);
        text->Insert(*body);
    } else {
        auto& stack = text->Add<StackPanel>();
        for (const MessageRows::TextLine& line : lines)
            stack.Insert(*Line(line.Text, line.IsNewest ? brush : Visuals::White(0.5)));
    }
    if (photo && entry.Message.ImagePath) {
        Element* thumbnail = MessageCardParts::Thumbnail(*entry.Message.ImagePath);
        thumbnail->SetMargin({0, 6, 0, 0});
        text->Insert(*thumbnail);
    }

    auto* row = new Grid;
    // The height comes from MessageRows and isn't measured from the children, so a change to the
    // header height, spacing or photo margin here needs its match there.
    row->Columns({42, Star}).ColumnSpacing(12).Height(MessageRows::RowHeight(entry, store_));
    row->Background(Visuals::Clear).VAlign(VerticalAlignment::Top);
    row->Insert(*MessageVisuals::Avatar(entry.Sender, 42));
    text->SetGridCell(0, 1);
    row->Insert(*text);

    // The handlers run long after this call, so they keep a copy of the id and no reference to
    // entry.
    const QString id = entry.Id;
    row->OnPointerEntered([this, id](PointerArgs&) {
        store_.Stack().SetHoveredId(id);
        store_.Notify();
    });
    // Leaving the row keeps it the target: the pointer leaves it on its way to the reply field below, and the
    // reply, reaction or file is meant for the row last pointed at. Leaving the card forgets it.
    row->OnTap([this, id](TapArgs& args) {
        args.Handled = true;
        // The rows may be rebuilt by what Open does; the entry is looked up again rather than kept.
        if (const MessageEntry* current = store_.Stack().Find(id))
            store_.Open(MessageEntry(*current));
    });

    QString name = entry.Title() + QStringLiteral(", ");
    if (photo) {
        name += Strings::Get("MessagesPhoto");
    } else if (audio) {
        name += Strings::Get("MessagesVoiceMessage");
    } else {
        QStringList texts;
        for (const MessageRows::TextLine& line : lines)
            texts.append(line.Text);
        name += texts.join(u'\n');
    }
    row->SetAccessibleName(name);
    return row;
}

Element* MessageCard::Header(const MessageEntry& entry)
{
    auto* header = new Grid;
    header->Columns({Star, Auto, Auto}).ColumnSpacing(8).Height(20);
    header->Insert(*ActivityVisuals::Text(entry.Title(), 15, QFont::DemiBold, Visuals::White(1)));
    // A single unread message gets no badge. From 10 on, 3 px at each side make room for the
    // second digit, and 120 is shown as 99.
    if (entry.UnreadCount > 1) {
        auto& badge = header->Add<Border>().Height(18).CornerRadius(9).Background(
            ActivityVisuals::Brush(MessageVisuals::Badge, 1));
        badge.SetMinWidth(18);
        badge.Padding({entry.UnreadCount > 9 ? 3.0 : 0.0, 0, entry.UnreadCount > 9 ? 3.0 : 0.0, 0});
        badge.Column(1).VAlign(VerticalAlignment::Center);
        TextBlock& count = *ActivityVisuals::Text(QString::number(std::min(entry.UnreadCount, 99)), 11,
                                                  QFont::Bold, Visuals::White(1));
        count.SetTrimming(TextTrimming::None);
        count.SetHorizontalAlignment(HorizontalAlignment::Center);
        badge.SetChild(&count);
    }
    TextBlock& age =
        header->Insert(*ActivityVisuals::Text({}, 11.5, QFont::Medium, Visuals::White(0.45), true));
    age.SetTrimming(TextTrimming::None);
    age.Column(2);
    const Instant date = entry.Message.Date;
    tickActions_.push_back([this, &age, date] { age.SetText(MessageRows::Age(date, store_.Now())); });
    return header;
}

void MessageCard::UpdateReply()
{
    const bool shows = store_.ShowsReplyField();
    const bool reactions = store_.ShowsReactions();
    const bool recording = store_.Recorder().IsRecording();
    const bool sending = store_.State() == ReplyState::Sending;
    replyArea_->SetCollapsed(!shows);
    reactionRow_->SetCollapsed(!(shows && reactions));
    // Has to come before CaptureBlocked is read: hiding the reply area forgets a blocked keyboard,
    // so the area doesn't open again on an old block.
    if (!shows)
        keyboard_->ClearBlocked();
    const bool blocked = keyboard_->CaptureBlocked();
    // When the area shows, exactly one of the four rows does. Reactions come first, then
    // recording, and the last two differ only in whether the keyboard is blocked.
    replyRow_->SetCollapsed(!(shows && !reactions && !recording && !blocked));
    blockedRow_->SetCollapsed(!(shows && !reactions && !recording && blocked));
    recordingRow_->SetCollapsed(!(shows && !reactions && recording));

    if (const MessageEntry* target = store_.Stack().ReplyTarget())
        box_->SetPlaceholder(Strings::Format("MessagesReplyTo", FirstWord(target->Title())));
    // Written only when they differ: after a normal keystroke the store already has the box's
    // text, and a rewrite would move the caret to the end. The flag covers changes raised during
    // SetText and Select.
    if (box_->Text() != store_.Draft()) {
        settingText_ = true;
        box_->SetText(store_.Draft());
        box_->Select(int(store_.Draft().size()), 0);
        settingText_ = false;
    }
    box_->SetReadOnly(sending);

    const bool voice = OffersVoice();
    // Empty draft, not recording: microphone, enabled. Text present: send glyph, enabled. While
    // sending, the button is disabled in both cases.
    send_->Set(voice ? SendGlyph::Microphone : SendGlyph::Send, (HasText() || voice) && !sending, sending,
               Strings::Get(voice ? "MessagesRecordVoice" : "MessagesSend"));
    sendVoice_->Set(SendGlyph::Send, !sending, sending, Strings::Get("MessagesSendVoice"));

    const bool paused = store_.Recorder().IsPaused();
    pauseIcon_->SetGlyph(paused ? ResumeGlyph : PauseGlyph);
    const QString pauseName = Strings::Get(paused ? "MessagesResume" : "MessagesPause");
    // The name belongs on the element around the icon; the icon itself stands in when it has no
    // parent.
    Element& pauseHolder = pauseIcon_->Parent() ? *pauseIcon_->Parent() : *pauseIcon_;
    pauseHolder.SetToolTip(pauseName);
    pauseHolder.SetAccessibleName(pauseName);
}

void MessageCard::Tick()
{
    // A refresher may end up rebuilding the rows, which empties the list: run a copy.
    const auto actions = tickActions_;
    for (const auto& action : actions)
        action();
    const MessageVoiceRecorder& recorder = store_.Recorder();
    if (!recorder.IsRecording())
        return;
    recordingTime_->SetText(MessageActivityLayout::Clock(recorder.Duration()));
    recordingWave_->SetMeter(recorder.Levels());
    const bool paused = recorder.IsPaused();
    recordingDot_->SetFill(paused ? Visuals::White(0.45)
                                  : ActivityVisuals::Brush(ActivityVisuals::AlertRed, 1));
    // The opacity swings between 0.35 and 1 with a period of 1.4 s, because abs folds the cosine:
    // 0 s gives 1, 0.7 s gives 0.35, 1.4 s gives 1 again. Paused, the dot stays steady.
    recordingDot_->SetOpacity(
        paused ? 1 : 0.35 + 0.65 * std::abs(std::cos(std::numbers::pi * SecondsRunning() / 1.4)));
}

} // namespace VorleQuib
