/*
 * Draws the step list and the action card of one agent session, and sends typed replies back to
 * it. RenderSteps and RenderCard each sum up what they would draw in a key and leave the element
 * tree alone while that key stays the same. RenderCard picks one of five cards; the builder may
 * leave pointers into its tree in the view, through which UpdateElapsed and UpdateSend later
 * change text and colour in place. The reply box is kept apart from the cards and moved into each
 * new reply card, so BuildReplyBox must have run before RenderCard. Send ends in a callback that
 * renders the view again.
 */
#include "VorleQuib.App/Features/Agents/AgentsView.h"

#include "VorleQuib.App/Features/Agents/AgentVisuals.h"
#include "VorleQuib.App/Features/Agents/AgentsService.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.App/Overlay/IVorleHost.h"
#include "VorleQuib.Core/Agents/AgentSessionStore.h"
#include "VorleQuib.Core/Agents/AgentText.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Ui/Controls/ScrollViewer.h"
#include "VorleQuib.Ui/Controls/TextBox.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Shapes/Shape.h"
#include "VorleQuib.Ui/Text/Glyphs.h"

#include <QLocale>
#include <QPointer>

#include <cmath>

namespace VorleQuib {

using namespace AgentVisuals;

namespace {

// White at an alpha of 128 out of 255, about half opacity, for the idle line in Rows.
const QColor IdleTint(255, 255, 255, 128);

// The words go only into the card's redraw key and are not shown, so they need no translation.
QString Bool(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// A missing number becomes an empty string, which keeps it apart from a real 0 in the redraw key:
// three added lines, no removed count and a line count of 120 give "3//120".
QString Optional(const std::optional<int>& value)
{
    return value ? QString::number(*value) : QString();
}

// The switch has no default, so a compiler that checks enums can point at a kind added without a
// glyph. The return after it covers a value outside the named ones.
char32_t ToolGlyph(AgentStepKind kind)
{
    switch (kind) {
    case AgentStepKind::Read:
    case AgentStepKind::Edit:
    case AgentStepKind::Write: return Glyphs::Document;
    case AgentStepKind::Command: return Glyphs::CommandPrompt;
    case AgentStepKind::Search: return Glyphs::Search;
    case AgentStepKind::Web: return Glyphs::Globe;
    case AgentStepKind::Task: return Glyphs::People;
    case AgentStepKind::Question: return Glyphs::Help;
    case AgentStepKind::Other: return Glyphs::Repair;
    }
    return Glyphs::Repair;
}

/// A path's last two parts, joined as the path joined them.
QString ShortPath(const QString& path)
{
    // Empty parts are skipped, so a root slash or a doubled separator leaves no part behind:
    // "/home/src/main.cpp" gives "src/main.cpp".
    const QStringList parts = path.split(QRegularExpression(QStringLiteral("[/\\\\]")), Qt::SkipEmptyParts);
    // One backslash anywhere decides for the whole result, so a path that mixes both separators is
    // joined with backslashes.
    const QString separator = path.contains('\\') ? QStringLiteral("\\") : QStringLiteral("/");
    // The lower bound of 0 covers a path with a single part, where 1 - 2 would ask for a start of
    // -1.
    return parts.mid(std::max<qsizetype>(0, parts.size() - 2)).join(separator);
}

} // namespace

// Turns the session into the lines of the list, in the session's own order: up to twelve steps,
// then the lines the phase adds. Working and NeedsPermission add none, so without steps their list
// is empty.
std::vector<AgentsView::StepRow> AgentsView::Rows(const AgentSession& session)
{
    const QColor tint = TintOf(session.Kind);
    std::vector<StepRow> rows;
    // With 15 steps first is 3, and steps 3 to 14 are kept. The size is compared before the
    // subtraction because it is unsigned: 5 - 12 would wrap round to a huge index.
    const std::size_t first = session.Steps.size() > 12 ? session.Steps.size() - 12 : 0;
    for (std::size_t i = first; i < session.Steps.size(); ++i) {
        const AgentStep& step = session.Steps[i];
        StepRow row{.Id = step.Id, .Title = step.Title, .Emphasized = step.State == AgentStepState::Running};
        // The request names a tool and not a step, so the match is by tool name, and each running
        // step with that name is marked as waiting.
        const bool awaiting = step.State == AgentStepState::Running &&
                              session.Phase == AgentPhase::NeedsPermission && session.Permission &&
                              step.ToolName == session.Permission->ToolName;
        // This test has to come first: a waiting step is still Running and would otherwise end up
        // with the play sign of the last branch.
        if (awaiting) {
            row.Glyph = Glyphs::Warning;
            row.Tint = Orange;
        } else if (step.State == AgentStepState::Done) {
            row.Glyph = Glyphs::CheckMark;
            row.Tint = tint;
        } else if (step.State == AgentStepState::Failed) {
            row.Glyph = Glyphs::Cancel;
            row.Tint = Red;
        } else {
            row.Glyph = Glyphs::PlaySolid;
            row.Tint = tint;
        }
        rows.push_back(row);
    }
    // Taken before the phase adds its lines, so it speaks of real steps only. The prompt stands in
    // for them when there are none.
    const bool noSteps = rows.empty();
    const auto promptRow = [&] {
        if (noSteps && session.Prompt)
            rows.push_back(
                {"prompt", AgentSessionStore::FirstLine(*session.Prompt), Glyphs::Message, tint, false});
    };
    switch (session.Phase) {
    case AgentPhase::Thinking:
        rows.push_back({"thinking", AgentText::Localize("Thinking…"), Glyphs::PlaySolid, tint, true});
        break;
    case AgentPhase::NeedsInput:
        promptRow();
        // Shares its id with the Done line below; the key in RenderSteps still tells the two apart
        // by glyph, title and tint.
        rows.push_back({"done", AgentText::Localize("Waiting for you"), Glyphs::ChatBubbles, Orange, true});
        break;
    case AgentPhase::Done:
        promptRow();
        rows.push_back({"done", AgentText::Localize("Done"), Glyphs::CompletedSolid, Green, true});
        break;
    case AgentPhase::Idle:
        // An idle session that has steps shows just those, with no closing line.
        if (noSteps)
            rows.push_back({"idle", Strings::Get("AgentsReadyForPrompt"), Glyphs::CircleRing, IdleTint, false});
        break;
    case AgentPhase::Working:
    case AgentPhase::NeedsPermission: break;
    }
    return rows;
}

// Replaces the whole list when its key changes; single rows are not patched.
void AgentsView::RenderSteps(const AgentSession& session)
{
    const std::vector<StepRow> rows = Rows(session);
    // The key holds what a row shows: id, glyph, title and colour with its alpha. Anything new
    // that a row draws has to be added here too, or a change in it alone will not reach the
    // screen.
    QString key = session.Id + '|' + session.Title;
    for (const StepRow& row : rows)
        key += '|' + row.Id + QString::number(std::uint32_t(row.Glyph)) + row.Title +
               row.Tint.name(QColor::HexArgb);
    if (!Changed(stepsKey_, key))
        return;
    const QColor tint = TintOf(session.Kind);
    auto* outer = new StackPanel(Orientation::Vertical);
    outer->Spacing(9);
    auto& title = outer->Add<Grid>().Height(22).Columns({Auto, Auto, Auto, Star}).ColumnSpacing(8);
    title.Insert(*Glyph(session.Kind, 15));
    title
        .Insert(*Text(session.Kind == AgentKind::Codex ? QStringLiteral("Codex") : QStringLiteral("Claude"),
                      15.5, QFont::Bold, Visuals::White(1), 1))
        .Column(1);
    title.Add<Ellipse>().Size(6, 6).Fill(BrushOf(tint, 1)).Column(2).VAlign(VerticalAlignment::Center);
    title.Insert(*Text(session.Title, 12.5, QFont::DemiBold, BrushOf(tint, 1), 1))
        .Column(3)
        .ToolTip(session.Prompt.value_or(session.Title));

    auto* list = new StackPanel(Orientation::Vertical);
    list->Spacing(7).Margin({0, 4, 0, 4});
    for (const StepRow& row : rows) {
        // The fixed first column centres glyphs of size 9 and 11 on one axis and lets all titles
        // start at the same edge.
        auto& line = list->Add<Grid>().Columns({15, Star}).ColumnSpacing(9);
        FontIcon* icon = Icon(row.Glyph, row.Glyph == Glyphs::PlaySolid ? 9 : 11, Brush(row.Tint));
        icon->SetHorizontalAlignment(HorizontalAlignment::Center);
        line.Insert(*icon);
        TextBlock* text = Text(row.Title, 12.5, QFont::Medium, Visuals::White(row.Emphasized ? 1 : 0.86), 1);
        line.Insert(*text).Column(1).AccessibleName(row.Title);
    }
    // The list gets what is left of 140 after the title row of 22 and the spacing of 9, which is
    // 109. Longer lists scroll.
    auto& viewer = outer->Add<ScrollViewer>().Height(140 - 22 - 9).HorizontalScrolling(false);
    viewer.VerticalBar().SetCollapsed(true);
    viewer.SetContent(list);
    // The newest step is at the bottom, so the list jumps there on loading and whenever its size
    // changes. The pointer is held by handlers of the viewer and of its own content, which belong
    // to the same tree.
    const auto toEnd = [viewer = &viewer] { viewer->ChangeView(viewer->ScrollableHeight()); };
    viewer.OnLoaded(toEnd);
    list->OnSizeChanged(toEnd);
    steps_->Clear();
    steps_->Insert(*outer);
}

// Chooses the card by urgency. A pending request wins over the phase, as a question or as a
// permission; next comes the tool of a working session, then thinking for an active one, and the
// reply card takes the rest.
void AgentsView::RenderCard(const AgentSession& session)
{
    // The draft and the note about the last reply belong to one session, so both are dropped when
    // the card moves to another.
    if (session.Id != cardSessionId_) {
        cardSessionId_ = session.Id;
        replyBox_->SetText(QString());
        replyStatus_.reset();
    }
    const PermissionRequestPtr permission = session.Permission;
    const AgentStep* step = session.RunningStep();
    // Between two tools nothing is running, so the last step stands in: a working session with a
    // finished read and a finished edit keeps showing the edit. Only a session with no steps
    // leaves this null.
    if (!step && !session.Steps.empty())
        step = &session.Steps.back();
    QString kind;
    // Glass is in the key because the frame's background below depends on it.
    QString text = session.Id + '|' + Bool(Glass()) + '|';
    if (permission && permission->Question) {
        kind = "question";
        // The id stands for the whole request: a new id draws a new card, while the text of the
        // request is not compared.
        text += permission->Id.toString(QUuid::WithoutBraces);
    } else if (permission) {
        kind = "permission";
        text += permission->Id.toString(QUuid::WithoutBraces);
    } else if (session.Phase == AgentPhase::Working && step) {
        kind = "tool";
        const AgentStepDetail detail = step->Detail.value_or(AgentStepDetail());
        // The state is included so that the card is rebuilt when the step ends and its bar stops
        // running. The elapsed time is left out; UpdateElapsed writes it into the existing text
        // block instead.
        text += step->Id + QString::number(int(step->State)) + step->Title + detail.Subject +
                Optional(detail.Added) + '/' + Optional(detail.Removed) + '/' + Optional(detail.LineCount);
    } else if (IsActive(session.Phase)) {
        kind = "thinking";
        // Uses the same fallback from message to prompt as the ThinkingCard call below; the two
        // have to stay in step.
        text += session.LastMessage.value_or(session.Prompt.value_or(QString()));
    } else {
        kind = "reply";
        text += session.LastMessage.value_or(QString()) + '|' + replyStatus_.value_or(QString()) + '|' +
                session.Host.AppName.value_or(QString());
    }
    if (!Changed(cardKey_, kind + '|' + text))
        return;
    // Takes the reply box out of the old card before Clear removes that card, so the box and the
    // draft in it can move on to the next one.
    if (replyHost_)
        replyHost_->SetChild(nullptr);
    // These point into the card about to be removed. Only the builders of the tool and reply cards
    // set them again, so for the other cards they stay empty.
    replyHost_ = nullptr;
    elapsedText_ = nullptr;
    elapsedStep_.reset();
    sendButton_ = nullptr;
    sendTint_.reset();

    Element* content = nullptr;
    if (kind == "question")
        content = QuestionCard(session, *permission);
    else if (kind == "permission")
        content = PermissionCard(session, *permission);
    else if (kind == "tool")
        content = ToolCard(*step, TintOf(session.Kind));
    else if (kind == "thinking")
        content = ThinkingCard(session.LastMessage ? session.LastMessage : session.Prompt);
    else
        content = ReplyCard(session);
    card_->Clear();
    auto& frame = card_->Add<Border>().Padding({11, 11, 11, 11}).CornerRadius(16);
    frame.Background(Visuals::White(Glass() ? 0.10 : 0.075));
    frame.Outline(permission ? BrushOf(Orange, 0.45) : Visuals::White(0.06), 1);
    frame.SetChild(content);
    // ToolCard leaves its time text blank, and this fills it at once.
    UpdateElapsed();
}

// Without any text the placeholder is shown. The minimum height of 42 equals that of ToolCard,
// which limits the jump when the two alternate.
Element* AgentsView::ThinkingCard(const std::optional<QString>& text)
{
    auto* grid = new Grid();
    grid->MinHeight(42);
    TextBlock* shown = Text(text ? AgentSessionStore::FirstParagraph(*text) : AgentText::Localize("Thinking…"),
                            11.5, QFont::Medium, Visuals::White(0.9), 4);
    shown->TextAlign(TextAlignment::Center).HAlign(HorizontalAlignment::Center);
    grid->Insert(*shown);
    return grid;
}

// Shows one step with its subject, its line counts if known, a status line and a bar. For steps
// that show a time it also sets elapsedText_ and elapsedStep_ for UpdateElapsed.
Element* AgentsView::ToolCard(const AgentStep& step, const QColor& tint)
{
    const AgentStepDetail detail = step.Detail.value_or(AgentStepDetail());
    QString subject = detail.Subject.isEmpty() ? step.Title : detail.Subject;
    const bool file = step.Kind == AgentStepKind::Read || step.Kind == AgentStepKind::Edit ||
                      step.Kind == AgentStepKind::Write;
    // Only a subject from the detail is shortened as a path. The step's title, used when that
    // subject is empty, stays whole.
    if (file && !detail.Subject.isEmpty())
        subject = ShortPath(subject);
    auto* outer = new StackPanel(Orientation::Vertical);
    outer->Spacing(6).MinHeight(42);
    auto& header = outer->Add<Grid>().Columns({Auto, Star, Auto}).ColumnSpacing(6);
    header.Insert(*Icon(ToolGlyph(step.Kind), 11, BrushOf(tint, 1)));
    header.Insert(*Text(subject, 12, QFont::Bold, BrushOf(tint, 1), 1)).Column(1).Family(MonoFont);
    // The counts appear as a pair or not at all; a count of 0 is still a count and is drawn.
    if (detail.Added && detail.Removed) {
        auto& counts = header.Add<StackPanel>(Orientation::Horizontal).Spacing(6).Column(2);
        counts
            .Insert(
                *Text("+" + QString::number(*detail.Added), 12, QFont::Bold, Brush(QColor(89, 217, 128)), 1))
            .Family(MonoFont);
        // U+2212 is the true minus sign, the counterpart of the plus above, not a hyphen.
        counts
            .Insert(
                *Text(QChar(0x2212) + QString::number(*detail.Removed), 12, QFont::Bold, BrushOf(Red, 1), 1))
            .Family(MonoFont);
    }
    auto& status = outer->Add<StackPanel>(Orientation::Horizontal).Spacing(6);
    // A read whose line count is not known falls through to the last branch and shows its time
    // instead.
    if (step.Kind == AgentStepKind::Read && detail.LineCount) {
        status.Insert(*Text(Strings::Get("AgentsLines"), 11, QFont::Medium, Visuals::White(0.55), 1));
        status.Insert(*Text(QLocale().toString(*detail.LineCount), 11, QFont::Medium, Visuals::White(1), 1));
    } else if (step.Kind == AgentStepKind::Edit || step.Kind == AgentStepKind::Write) {
        status.Insert(
            *Text(Strings::Get(step.State == AgentStepState::Running ? "AgentsSaving" : "AgentsSaved"), 11,
                  QFont::Medium, Visuals::White(0.6), 1));
    } else {
        TextBlock* elapsed = Text(QString(), 11, QFont::Medium, Visuals::White(0.55), 1);
        if (step.Kind == AgentStepKind::Command)
            elapsed->Family(MonoFont);
        status.Insert(*elapsed);
        elapsedText_ = elapsed;
        // Keeps a copy, since the reference passed in is not meant to outlast this call while the
        // time is still to be updated.
        elapsedStep_ = step;
    }
    outer->Insert(*ProgressBar(tint, step.State == AgentStepState::Running));
    return outer;
}

Element* AgentsView::ProgressBar(const QColor& colour, bool running)
{
    return SlidingBar(colour, running);
}

// Can be called whichever card is shown: without a tool card that displays a time, the two fields
// are empty and nothing happens.
void AgentsView::UpdateElapsed()
{
    if (!elapsedText_ || !elapsedStep_)
        return;
    // A finished step keeps its final time, while a running one is measured up to now.
    const Instant end = elapsedStep_->FinishedAt.value_or(Now());
    // If the clock reads earlier than the start, the time is held at 0 rather than shown as
    // negative.
    const double seconds = std::max(0.0, std::chrono::duration<double>(end - elapsedStep_->StartedAt).count());
    QString text;
    if (seconds < 60) {
        text = Strings::Format("AgentsSeconds", QLocale().toString(seconds, 'f', 2));
    } else {
        // The fraction is cut off, so 125.9 seconds read "2m 5s". There is no hour part: 3725
        // seconds read "62m 5s".
        const auto whole = std::int64_t(seconds);
        text = QStringLiteral("%1m %2s").arg(whole / 60).arg(whole % 60);
    }
    elapsedText_->SetText(text);
}

// Asks for a decision on one request. The subject is preferred, and the description is shown only
// when the subject is empty.
Element* AgentsView::PermissionCard(const AgentSession& session, const AgentPermissionRequest& request)
{
    AgentSessionStore* store = AgentsService::Store();
    const QColor tint = TintOf(session.Kind);
    auto* card = new StackPanel(Orientation::Vertical);
    card->Spacing(6);
    auto& header = card->Add<Grid>().Columns({Auto, Star}).ColumnSpacing(5);
    header.Insert(*Icon(Glyphs::Warning, 12, BrushOf(Orange, 1)));
    header.Insert(*Text(request.Title + "?", 12, QFont::DemiBold, Visuals::White(1), 1)).Column(1);
    if (!request.Subject.isEmpty()) {
        TextBlock* subject = Text(request.Subject, 11, QFont::Medium, BrushOf(tint, 1), 2);
        subject->Family(MonoFont).ToolTip(request.Subject).AccessibleName(request.Subject);
        card->Insert(*subject);
    } else if (request.Description) {
        card->Insert(*Text(*request.Description, 11, QFont::Medium, Visuals::White(0.6), 2));
    }
    auto& buttons = card->Add<Grid>().ColumnSpacing(5);
    std::vector<GridLength> columns;
    // Each button brings a column of equal width and takes the last index, so they share the row
    // evenly: Deny, Always and Allow land in 0, 1 and 2, or Deny and Allow in 0 and 1 when there
    // are no suggestions.
    const auto add = [&](Border* button) {
        columns.push_back(Star);
        buttons.Columns(columns);
        buttons.Insert(*button).Column(int(columns.size()) - 1);
    };
    // The answer is for the request drawn: one that took its place meanwhile (a parallel tool call of the same
    // session) waits for a card of its own.
    const auto decide = [store, id = session.Id, requestId = request.Id](AgentPermissionDecision decision) {
        return [store, id, requestId, decision] { store->Decide(decision, id, requestId); };
    };
    add(CapsuleButton(Strings::Get("AgentsDeny"), std::nullopt, decide(AgentPermissionDecision::Deny)));
    if (request.HasSuggestions) {
        Border* always = CapsuleButton(Strings::Get("AgentsAlways"), std::nullopt,
                                       decide(AgentPermissionDecision::AllowAlways));
        always->ToolTip(Strings::Get("AgentsAlwaysTip"));
        add(always);
    }
    add(CapsuleButton(Strings::Get("AgentsAllow"), tint, decide(AgentPermissionDecision::Allow)));
    return card;
}

// Offers each option as a tile that answers with its label, and below them a link that opens the
// session itself.
Element* AgentsView::QuestionCard(const AgentSession& session, const AgentPermissionRequest& request)
{
    AgentSessionStore* store = AgentsService::Store();
    auto* card = new StackPanel(Orientation::Vertical);
    card->Spacing(6);
    card->Insert(*Text(request.Question.value_or(QString()), 12, QFont::DemiBold, Visuals::White(1), 3));
    auto* options = new StackPanel(Orientation::Vertical);
    options->Spacing(5);
    const QString id = session.Id;
    for (const AgentPermissionOption& option : request.Options) {
        auto& tile = options->Add<Border>().CornerRadius(8).Background(Visuals::White(0.09));
        auto& row = *new Grid();
        row.Height(22).Columns({Star, Auto}).ColumnSpacing(4).Margin({9, 0, 9, 0});
        row.Insert(*Text(option.Label, 11, QFont::DemiBold, Visuals::White(1), 1));
        row.Insert(*Icon(Glyphs::OpenInNewWindow, 9, Visuals::White(0.4))).Column(1);
        tile.SetChild(&row);
        // The tile is captured by reference, which holds because the handler is attached to that
        // same tile.
        tile.OnPointerEntered([&tile](PointerArgs&) { tile.SetBackground(Visuals::White(0.15)); });
        tile.OnPointerExited([&tile](PointerArgs&) { tile.SetBackground(Visuals::White(0.09)); });
        tile.ToolTip(option.Description.value_or(option.Label))
            .AccessibleName(option.Label)
            .Role(AccessibleRole::Button);
        // Session id and label are copied into the handler, as it runs long after the loop and the
        // request reference are gone.
        AgentVisuals::OnTap(tile, [store, id, label = option.Label] { store->Answer(label, id); });
    }
    // Two tiles of 22 with a gap of 5 take 49 and fit into 50; a third brings them to 76, and the
    // list scrolls.
    auto& viewer = card->Add<ScrollViewer>().MaxHeight(50).HorizontalScrolling(false);
    viewer.VerticalBar().SetCollapsed(true);
    viewer.SetContent(options);
    TextBlock* link = Text(Strings::Get("AgentsAnswerInSession"), 10, QFont::Medium, Visuals::White(0.5), 1);
    link->HAlign(HorizontalAlignment::Left).Role(AccessibleRole::Button);
    AgentVisuals::OnTap(*link, [id] { AgentsService::Open(id); });
    card->Insert(*link);
    return card;
}

// Creates the box that the reply cards share. Its handlers use the view itself and look up the
// current card through UpdateSend and Send, so they need no rewiring when a card is replaced.
void AgentsView::BuildReplyBox()
{
    replyBox_ = MakePinned<TextBox>();
    TextBox& box = *replyBox_;
    box.Placeholder(Strings::Get("AgentsReplyPlaceholder")).Family(Visuals::TextFont).Size(11.5);
    box.Padding({9, 3, 9, 0}).Background(Visuals::Clear).Foreground(Visuals::White(1));
    box.SetMinHeight(24);
    box.SetHeight(24);
    box.SetAccessibleName(Strings::Get("AgentsReplyPlaceholder"));
    box.PointerPressed.Add([this](PointerArgs&) { context_.Vorle.FocusKeyboard(); });
    // The host is kept open while the box has focus and released when focus leaves. In both
    // handlers the flag is set first, then the lock is applied.
    box.GotFocus.Add([this] {
        context_.Vorle.SetKeepOpen(true);
        context_.Vorle.ApplyLock();
    });
    box.LostFocus.Add([this] {
        context_.Vorle.SetKeepOpen(false);
        context_.Vorle.ApplyLock();
    });
    box.TextChanged.Add([this] { UpdateSend(); });
    box.PreviewKeyDown.Add([this](KeyArgs& args) {
        // Return is the main key and Enter the one on the keypad. Marking the event handled in the
        // preview stage keeps the key from the box; modifiers are not looked at, so Shift with
        // Return sends too.
        if (args.Key == Qt::Key_Return || args.Key == Qt::Key_Enter) {
            args.Handled = true;
            Send();
        }
    });
}

Element* AgentsView::ReplyCard(const AgentSession& session)
{
    auto* card = new StackPanel(Orientation::Vertical);
    card->Spacing(7);
    TextBlock* message = Text(session.LastMessage ? AgentSessionStore::FirstParagraph(*session.LastMessage)
                                                  : Strings::Get("AgentsReadyWhenYouAre"),
                              11.5, QFont::Medium, Visuals::White(0.85), 3);
    // The card shows the first paragraph, the tooltip the full message up to 1200 characters; a
    // longer one is cut there and gets an ellipsis.
    if (session.LastMessage && !session.LastMessage->isEmpty())
        message->ToolTip(session.LastMessage->size() > 1200 ? session.LastMessage->left(1200) + QChar(0x2026)
                                                            : *session.LastMessage);
    card->Insert(*message);
    auto& input = card->Add<Grid>().Columns({Star, Auto, Auto}).ColumnSpacing(5);
    if (replyHost_)
        replyHost_->SetChild(nullptr);
    auto& host = input.Add<Border>().Height(24).CornerRadius(12).Background(Visuals::White(0.09));
    host.SetChild(replyBox_.Get());
    replyHost_ = &host;
    const QColor tint = TintOf(session.Kind);
    sendButton_ = RoundButton(Glyphs::Up, 24, 10, Visuals::White(0.3), BrushOf(Black, 1),
                              Strings::Get("AgentsSendToSession"), [this] { Send(); });
    sendTint_ = tint;
    input.Insert(*sendButton_).Column(1);
    const QString id = session.Id;
    const QString app = session.Host.AppName.value_or(QString());
    input
        .Insert(*RoundButton(Glyphs::OpenInNewWindow, 24, 11, Visuals::White(0.09), Visuals::White(1),
                             app.isEmpty() ? Strings::Get("AgentsOpenSession")
                                           : Strings::Format("AgentsOpenIn", app),
                             [id] { AgentsService::Open(id); }))
        .Column(2);
    // The box may come in with a draft, so the button's colour is worked out now and not just at
    // the next change of text. It needs sendButton_ and sendTint_ to be set already.
    UpdateSend();
    if (replyStatus_)
        card->Insert(*Text(*replyStatus_, 10, QFont::Medium, Visuals::White(0.5), 1));
    return card;
}

// The box can report a change while no reply card is shown, for example when RenderCard clears it,
// hence the guard.
void AgentsView::UpdateSend()
{
    if (!sendButton_ || !sendTint_)
        return;
    sendButton_->SetBackground(replyBox_->Text().isEmpty() ? Visuals::White(0.3) : BrushOf(*sendTint_, 1));
}

// Hands the draft to the session on the card. Trimming serves only the test for blank text; what
// is sent keeps its spaces.
void AgentsView::Send()
{
    const QString text = replyBox_->Text();
    // A second Enter while a reply is being pasted would type it twice.
    if (replying_ || text.trimmed().isEmpty() || !cardSessionId_)
        return;
    // The card may show another session by the time the reply ends, so the target is fixed here.
    const QString target = *cardSessionId_;
    // The callback may run after the view is gone; QPointer then reads as null.
    QPointer<AgentsView> self(this);
    replying_ = true;
    try {
        AgentsService::Reply(text, target, [self, target](AgentReplyResult result) {
            // Released before the other tests, so a reply that was not attempted can be tried
            // again. In that case the draft stays and no note appears.
            if (self)
                self->replying_ = false;
            if (!self || !result.Attempted)
                return;
            // If the card has moved on, the box now belongs to another session and its text is
            // left alone.
            if (self->cardSessionId_ == target)
                self->replyBox_->SetText(QString());
            self->replyStatus_ = Strings::Get(
                result.Outcome == AgentSessionLauncher::ReplyOutcome::Copied ? "AgentsCopied" : "AgentsPasted");
            self->Render();
        });
    } catch (const std::exception& error) {
        // An exception means the callback cannot be relied on to release the flag, and a flag left
        // set would block each later Send.
        replying_ = false;
        Log::Info("agents: reply failed: {0}", error.what());
    }
}

} // namespace VorleQuib
