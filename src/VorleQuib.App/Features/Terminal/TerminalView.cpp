/*
 * Shows the shared session in one overlay window: a header, a web page that draws the terminal,
 * and a message with a restart button when no shell runs after an exit or a failure. The page
 * first reports that it is loaded and receives its look; then it reports its grid, receives the
 * replay, and from there on the live output. Input comes back as messages and goes to the session,
 * except that it is held while a paste is being read. Flags set around a post tell the page's own
 * answers from what the user typed.
 */
#include "VorleQuib.App/Features/Terminal/TerminalView.h"

#include "VorleQuib.App/Features/Terminal/Screen/TerminalMessage.h"
#include "VorleQuib.App/Features/Terminal/Screen/TerminalScreen.h"
#include "VorleQuib.App/Features/Terminal/TerminalFeature.h"
#include "VorleQuib.App/Features/Terminal/TerminalSession.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.App/Overlay/IVorleHost.h"
#include "VorleQuib.Core/Basics/Background.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Json/Json.h"
#include "VorleQuib.Core/Settings/GeneralSettings.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Platform/Clipboard/SystemClipboard.h"
#include "VorleQuib.Platform/Window/Desktop.h"
#include "VorleQuib.Ui/Text/FontIcon.h"
#include "VorleQuib.Ui/Text/Fonts.h"
#include "VorleQuib.Ui/Text/Glyphs.h"

#include <QClipboard>
#include <QGuiApplication>

namespace VorleQuib {

namespace {

const QString SettingsKey = QStringLiteral("terminalSettings");

std::string Text(const QString& text)
{
    return text.toStdString();
}

// Gives nothing for a value that is no integer or does not fit an int, so that a bad grid size
// from the page cannot wrap around into a plausible one.
std::optional<int> IntegerOf(const Json& json)
{
    const auto value = json.AsInteger();
    if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(*value);
}

} // namespace

// The header and body are built first, as the three calls after them use the elements made there.
// The connections are kept so that Dispose can cut them while the object still exists.
TerminalView::TerminalView(const WorkspaceContext& context, TerminalSession& session)
    : context_(context), session_(session)
{
    SetHorizontalAlignment(HorizontalAlignment::Left);
    SetVerticalAlignment(VerticalAlignment::Top);
    root_ = &Add<StackPanel>().Spacing(6).Align(HorizontalAlignment::Center, VerticalAlignment::Top);
    root_->SetMargin({0, 40, 0, 0});
    BuildHeader(*root_);
    BuildBody(*root_);
    ApplySize();
    ApplyLook();
    UpdateState();

    connections_.push_back(
        QObject::connect(&session_, &TerminalSession::Changed, this, [this] { UpdateState(); }));
    // Output that comes before the page is ready is not lost: the session has it in its replay,
    // which is posted once the page reports ready.
    connections_.push_back(
        QObject::connect(&session_, &TerminalSession::Output, this, [this](const QByteArray& chunk) {
            if (pageReady_)
                PostOutput(chunk);
        }));
    connections_.push_back(QObject::connect(&session_, &TerminalSession::Cleared, this, [this] {
        if (pageLoaded_)
            Post(R"({"t":"reset"})");
    }));
    // The general settings count as well, because the plate's colour depends on whether the
    // overlay is translucent.
    connections_.push_back(
        QObject::connect(&context_.Settings, &SettingsStore::KeyChanged, this, [this](const QString& key) {
            if (key == SettingsKey || key == u"generalSettings") {
                ApplySize();
                ApplyLook();
            }
        }));
    screen_->OnMessage([this](const QString& message) { OnPageMessage(message); });
    // Escape in the terminal is the program's (an editor's), not the panel's.
    context_.Vorle.KeepsEscape(*screen_);
}

TerminalView::~TerminalView()
{
    Dispose();
}

void TerminalView::BuildHeader(StackPanel& column)
{
    // The title's column takes the space left by the icon and the buttons, so a long title is
    // trimmed and does not push the buttons out.
    auto& header = column.Add<Grid>().Columns({Auto, Star, Auto}).ColumnSpacing(8);
    header.SetHeight(26);
    header.SetMargin({4, 0, 4, 0});
    header.Add<FontIcon>(Glyphs::CommandPrompt, 13)
        .Foreground(Visuals::White(0.75))
        .VAlign(VerticalAlignment::Center);
    title_ = &header.Add<TextBlock>()
                  .Column(1)
                  .Family(Fonts::TextFamily)
                  .Size(12)
                  .SemiBold()
                  .Foreground(Visuals::White(0.85))
                  .Trimmed()
                  .VAlign(VerticalAlignment::Center);
    auto& buttons =
        header.Add<StackPanel>(Orientation::Horizontal).Spacing(8).Column(2).VAlign(VerticalAlignment::Center);
    // Kept in a member because UpdateState dims it and blocks its clicks while no shell is
    // running.
    clearButton_ = &HeaderButton(buttons, Glyphs::StrokeErase, "TerminalClear", [this] { session_.Clear(); });
    HeaderButton(buttons, Glyphs::OpenInNewWindow, "TerminalOpenInTerminal",
                 [this] { session_.OpenInTerminalApp(); });
    HeaderButton(buttons, Glyphs::Refresh, "TerminalRestartShell", [this] { session_.Restart(); });
}

// The handlers hold references to the button and its icon, which works because they belong to that
// same button. The icon takes no pointer events, so that hover and taps reach the button itself.
Border& TerminalView::HeaderButton(StackPanel& row, char16_t glyph, const char* tip,
                                   std::function<void()> action)
{
    auto& button = row.Add<Border>().CornerRadius(7).Background(Visuals::Clear);
    button.SetWidth(24);
    button.SetHeight(22);
    const QString text = Strings::Get(QString::fromLatin1(tip));
    button.ToolTip(text).AccessibleName(text).Role(AccessibleRole::Button);
    auto& icon = button.Set<FontIcon>(glyph, 12).Foreground(Visuals::White(0.65)).Centered();
    icon.SetHitTestVisible(false);
    button.OnPointerEntered([&button, &icon](PointerArgs&) {
        button.SetBackground(Visuals::White(0.12));
        icon.SetForeground(Visuals::White(0.95));
    });
    button.OnPointerExited([&button, &icon](PointerArgs&) {
        button.SetBackground(Visuals::Clear);
        icon.SetForeground(Visuals::White(0.65));
    });
    button.OnTap([action = std::move(action)](TapArgs& args) {
        args.Handled = true;
        action();
    });
    return button;
}

// The grid's children share one cell and are drawn in the order they are added: plate, screen,
// message, outline. The outline comes last to lie over the screen's edge, and ignores the pointer
// so that clicks still reach what is below it.
void TerminalView::BuildBody(StackPanel& column)
{
    body_ = &column.Add<Grid>();
    plate_ = &body_->Add<Border>().CornerRadius(14);
    screen_ = &body_->Add<TerminalScreen>();
    // Hidden until OnVisibleChanged shows it along with the view.
    screen_->SetShown(false);
    screen_->SetMargin({8, 8, 8, 8});
    screen_->SetAccessibleName(Strings::Get("TerminalScreen"));

    status_ = &body_->Add<StackPanel>().Spacing(10).Centered();
    status_->SetCollapsed(true);
    statusTitle_ = &status_->Add<TextBlock>()
                        .Family(Fonts::TextFamily)
                        .Size(13)
                        .SemiBold()
                        .Foreground(Visuals::White(1))
                        .HAlign(HorizontalAlignment::Center);
    statusDetail_ = &status_->Add<TextBlock>()
                         .Family(Fonts::TextFamily)
                         .Size(11)
                         .Foreground(Visuals::White(0.6))
                         .Wrap()
                         .TextAlign(TextAlignment::Center)
                         .HAlign(HorizontalAlignment::Center);
    statusDetail_->SetMaxWidth(420);

    auto& capsule = status_->Add<Border>()
                        .CornerRadius(14)
                        .Padding({12, 6, 12, 6})
                        .Background(Visuals::White(0.14))
                        .HAlign(HorizontalAlignment::Center);
    const QString restart = Strings::Get("TerminalStartNewShell");
    capsule.AccessibleName(restart).Role(AccessibleRole::Button);
    auto& content = capsule.Set<StackPanel>(Orientation::Horizontal).Spacing(6);
    content.SetHitTestVisible(false);
    content.Add<FontIcon>(Glyphs::Refresh, 11).Foreground(Visuals::White(1)).VAlign(VerticalAlignment::Center);
    content.Add<TextBlock>()
        .Text(restart)
        .Family(Fonts::TextFamily)
        .Size(12)
        .SemiBold()
        .Foreground(Visuals::White(1))
        .VAlign(VerticalAlignment::Center);
    capsule.OnPointerEntered([&capsule](PointerArgs&) { capsule.SetBackground(Visuals::White(0.2)); });
    capsule.OnPointerExited([&capsule](PointerArgs&) { capsule.SetBackground(Visuals::White(0.14)); });
    // Goes through Restart because attaching again would not start a shell that has ended or
    // failed.
    capsule.OnTap([this](TapArgs& args) {
        args.Handled = true;
        session_.Restart();
    });

    auto& outline = body_->Add<Border>().CornerRadius(14).Outline(Visuals::White(0.08), Thickness(1));
    outline.SetHitTestVisible(false);
}

// A theme with its own background is used as it is. Without one, the plate is a dark grey, 0.06 in
// a translucent overlay and the slightly darker 0.04 otherwise.
QColor TerminalView::PlateColour(const TerminalSettings& settings, bool translucent)
{
    const auto background = TerminalThemes::Background(settings.Theme);
    const TerminalColor colour =
        background.value_or(translucent ? TerminalColor{0.06, 0.06, 0.06} : TerminalColor{0.04, 0.04, 0.04});
    return QColor(colour.Hex());
}

// Estimates how many characters fit, with 150 kept for the rest of the header and 6.6 for a
// character, and at least 12. A width of 800 gives 650 / 6.6, so 98: a text of 120 characters
// becomes the ellipsis and its last 97. The end is kept, since in a path it names the present
// folder.
QString TerminalView::FitTitle(const QString& text, double bodyWidth)
{
    const int limit = std::max(12, int((bodyWidth - 150) / 6.6));
    if (text.size() <= limit)
        return text;
    return QStringLiteral("…") + text.right(limit - 1);
}

// The view takes the whole workspace's size and the column the body's. Both come from the same
// settings, so they must be applied together when the panel size changes.
void TerminalView::ApplySize()
{
    const TerminalSettings settings = context_.Settings.Get<TerminalSettings>(SettingsKey);
    const Size2 content = TerminalFeature::ContentSize(context_);
    const Size2 body = settings.BodySize();
    SetWidth(content.Width);
    SetHeight(content.Height);
    root_->SetWidth(body.Width);
    body_->SetWidth(body.Width);
    body_->SetHeight(body.Height);
}

void TerminalView::ApplyLook()
{
    const TerminalSettings settings = context_.Settings.Get<TerminalSettings>(SettingsKey);
    const bool translucent =
        context_.Settings.Get<GeneralSettings>(QStringLiteral("generalSettings")).Transluscent;
    const QColor plate = PlateColour(settings, translucent);
    plate_->SetBackground(plate);
    // The plate can be coloured at any time, but the page takes options once it is loaded; the
    // "loaded" message calls this method again, so nothing set earlier is missed.
    if (!pageLoaded_)
        return;
    const char* cursor = settings.CursorShape == TerminalCursorShape::Bar         ? "bar"
                         : settings.CursorShape == TerminalCursorShape::Underline ? "underline"
                                                                                  : "block";
    // The page gets the plate's own colour as its background, so the two join without a visible
    // edge. Each part is written as two hex digits with a leading zero, so 15 becomes "0f".
    const Json options(Json::Object{
        {"t", "options"},
        {"fontSize", settings.ClampedFontSize()},
        {"cursorStyle", cursor},
        {"cursorBlink", settings.CursorBlinks},
        {"scrollback", settings.EffectiveScrollback()},
        {"altAsMeta", settings.OptionAsMeta},
        {"background", Text(QStringLiteral("#%1%2%3")
                                .arg(plate.red(), 2, 16, QChar(u'0'))
                                .arg(plate.green(), 2, 16, QChar(u'0'))
                                .arg(plate.blue(), 2, 16, QChar(u'0')))},
        {"foreground", Text(TerminalThemes::Foreground(settings.Theme).Hex())},
        {"cursor", Text(TerminalThemes::Cursor(settings.Theme).Hex())},
    });
    Post(QByteArray::fromStdString(options.Write()));
}

void TerminalView::UpdateState()
{
    if (disposed_)
        return;
    const TerminalSettings settings = context_.Settings.Get<TerminalSettings>(SettingsKey);
    // A folder reported by the shell goes before the title, which is shown until the first report
    // and again after a reset.
    const auto& directory = session_.Directory();
    const QString text =
        directory ? TerminalShell::AbbreviatePath(*directory, TerminalShellEnvironment::Current().Home)
                  : session_.Title();
    title_->SetText(FitTitle(text, settings.BodySize().Width));

    const bool running = session_.IsRunning();
    screen_->SetOpacity(running ? 1 : 0.35);
    clearButton_->SetOpacity(running ? 1 : 0.4);
    clearButton_->SetHitTestVisible(running);

    const bool failed = session_.StartError().has_value();
    // Shown when the start failed or the shell ended. Before the first start neither holds, so the
    // message stays hidden although nothing is running.
    status_->SetCollapsed(running || !(failed || session_.HasExited()));
    statusTitle_->SetText(Strings::Get(failed ? "TerminalStartFailed" : "TerminalShellEnded"));
    statusDetail_->SetText(session_.StartError().value_or(QString()));
    statusDetail_->SetCollapsed(!failed);
}

void TerminalView::OnVisibleChanged(bool visible)
{
    if (visible == visible_ || disposed_)
        return;
    visible_ = visible;
    // The session counts visible views, so this must be called once for each change; the test
    // above sees to that. Hiding the last view may stop the shell right here.
    session_.ViewVisible(visible);
    screen_->SetShown(visible);
    if (visible) {
        // If the page is not ready yet, its grid is unknown, and the "ready" message attaches
        // instead.
        if (pageReady_)
            session_.Attach(columns_, rows_);
        // Takes the keyboard just when the overlay is already in front, so that showing the
        // terminal does not pull it from another program.
        if (Desktop::ForegroundWindow() == context_.Vorle.Hwnd())
            FocusTerminal();
    } else {
        // Undoes what FocusTerminal set, and lets another view answer the shell's queries.
        context_.Vorle.SetKeepOpen(false);
        context_.Vorle.ApplyLock();
        session_.StopAnswering(this);
    }
    UpdateState();
}

// Also reached through the page's "focus" message. The overlay is kept open while the terminal has
// the keyboard; hiding the view ends that.
void TerminalView::FocusTerminal()
{
    context_.Vorle.FocusKeyboard();
    context_.Vorle.SetKeepOpen(true);
    context_.Vorle.ApplyLock();
    screen_->Focus();
    if (pageLoaded_)
        Post(R"({"t":"focus"})");
}

void TerminalView::Paste()
{
    SystemClipboard* clipboard = SystemClipboard::Shared();
    if (!clipboard)
        return;
    // The program that owns the copy may take its time to answer, or never answer: the overlay goes on
    // meanwhile. What went wrong with the clipboard is left unsaid, as nothing was pasted.
    ++pastesPending_;
    // Success and failure both end in EndPaste, so the count raised above goes down again and held
    // input is not stuck after a failed read.
    RunInBackground(
        *this, [clipboard] { return clipboard->Read({.ReadsFiles = false}).Text.value_or(QString()); },
        [this](const QString& text) { EndPaste(text); }, [this](const std::exception&) { EndPaste({}); });
}

// With two pastes under way, the first to end posts its text but leaves one pending, so typed keys
// stay held; the second brings the count to 0 and the keys follow in the order they were typed.
// After disposal nothing is sent.
void TerminalView::EndPaste(const QString& text)
{
    --pastesPending_;
    if (!text.isEmpty() && !disposed_) {
        // The page sends the pasted text back as a data message. The flag covers messages that
        // arrive while Post runs, and lets them pass SendInput without being held.
        pasting_ = true;
        Post(QByteArray::fromStdString(Json(Json::Object{{"t", "paste"}, {"d", Text(text)}}).Write()));
        pasting_ = false;
    }
    if (pastesPending_ == 0 && !disposed_) {
        for (QByteArray& bytes : std::exchange(heldInput_, {}))
            session_.Send(std::move(bytes));
    }
}

// Keeps the order the user meant: when a paste is followed at once by Enter, the Enter waits until
// the text has gone to the shell.
void TerminalView::SendInput(QByteArray bytes)
{
    // The answers to the program's queries go at once, and so does the pasted text itself.
    if (pastesPending_ > 0 && !pasting_ && !writing_)
        heldInput_.push_back(std::move(bytes));
    else
        session_.Send(std::move(bytes));
}

// Base64 lets raw bytes travel in a JSON string without escaping, even when a chunk ends in the
// middle of a character. Data messages that arrive while writing_ is set are taken as the screen's
// answers and not as typing.
void TerminalView::PostOutput(const QByteArray& chunk)
{
    writing_ = true;
    Post("{\"t\":\"out\",\"d\":\"" + chunk.toBase64() + "\"}");
    writing_ = false;
}

void TerminalView::Post(const QByteArray& message)
{
    if (disposed_)
        return;
    // A failed post is logged and goes no further, so the callers can clear their flags after the
    // call without a guard.
    try {
        screen_->Post(QString::fromUtf8(message));
    } catch (const std::exception& error) {
        Log::Info("terminal: message to the page failed: {0}", error.what());
    }
}

// Messages that cannot be parsed, or that come after disposal, are dropped. The page is expected
// to send "loaded" and then "ready" before the others matter.
void TerminalView::OnPageMessage(const QString& text)
{
    const auto message = TerminalMessage::Parse(text);
    if (disposed_ || !message)
        return;
    const std::string& type = message->Type;
    const Json& json = message->Body;
    if (type == "loaded") {
        pageLoaded_ = true;
        ApplyLook();
    } else if (type == "ready" || type == "resize") {
        const auto columns = IntegerOf(json["cols"]), rows = IntegerOf(json["rows"]);
        // Taken as a pair; if one number is missing or out of range, the last known grid stays.
        if (columns && rows) {
            columns_ = *columns;
            rows_ = *rows;
        }
        if (type == "resize") {
            // A hidden view keeps its new grid for when it is shown, but must not resize the shell
            // that other windows may be showing.
            if (visible_)
                session_.Resize(columns_, rows_);
            return;
        }
        pageReady_ = true;
        // The replay may hold queries that a program asked long ago. While this flag is set, the
        // screen's answers to them are dropped, or they would reach the shell as stray input.
        replaying_ = true;
        for (const QByteArray& chunk : session_.Replay())
            PostOutput(chunk);
        replaying_ = false;
        // Attached after the replay, so that a shell started here prints below the old output.
        if (visible_)
            session_.Attach(columns_, rows_);
    } else if (type == "data" || type == "binary") {
        const auto data = message->Data();
        // The screen's answers to what the program asked are sent once: not for a replay, and by one view.
        if (!data || (writing_ && (replaying_ || !session_.Answers(this))))
            return;
        std::optional<QByteArray> bytes = *data;
        if (type == "binary") {
            // Decoding is strict: one bad character drops the whole message, and no part of it is
            // sent.
            const auto decoded = QByteArray::fromBase64Encoding(*data, QByteArray::AbortOnBase64DecodingErrors);
            bytes = decoded ? std::optional(*decoded) : std::nullopt;
        }
        if (bytes)
            SendInput(std::move(*bytes));
    } else if (type == "focus") {
        FocusTerminal();
    } else if (type == "paste") {
        Paste();
    } else if (type == "copy") {
        const auto data = message->Data();
        // An empty selection leaves the clipboard as it is, so a stray copy does not wipe what the
        // user had there.
        if (data && !data->isEmpty())
            QGuiApplication::clipboard()->setText(QString::fromUtf8(*data));
    }
}

// May be called more than once: by the feature when the window goes, and again by the destructor.
// A view that is still visible is first taken off the session's count, or the session would go on
// as if someone were watching.
void TerminalView::Dispose()
{
    if (disposed_)
        return;
    if (visible_)
        session_.ViewVisible(false);
    session_.StopAnswering(this);
    // Set after the calls to the session, whose signals may still reach this view, and before the
    // connections are cut. From here on, posts, page messages and changes of visibility are
    // ignored.
    disposed_ = true;
    for (const auto& connection : connections_)
        QObject::disconnect(connection);
    connections_.clear();
    // The handler holds this view, so the screen must let go of it.
    screen_->OnMessage({});
}

} // namespace VorleQuib
