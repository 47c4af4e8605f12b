/*
 * Runs the widget row's edit mode, with at most one session per window, keyed by the window
 * handle. Begin registers a session, sets the backdrop and opens the editor after a short delay;
 * End hides the backdrop, and Finish then drops the session and queues the teardown in steps.
 * Backdrops outlive sessions in the Warm map and are used again. Forget ends everything for a
 * closing window, after which queued steps for it do nothing. The maps have no lock, so all calls
 * belong on one thread.
 */
#include "VorleQuib.App/Features/Quib/QuibEditSession.h"

#include "VorleQuib.App/Features/Quib/QuibEditorBackdrop.h"
#include "VorleQuib.App/Features/Quib/QuibEditorView.h"
#include "VorleQuib.App/Features/Quib/QuibRow.h"
#include "VorleQuib.App/Host/FeatureRegistry.h"
#include "VorleQuib.App/Overlay/IVorleHost.h"
#include "VorleQuib.App/Overlay/Workspaces/IVorleVisibility.h"
#include "VorleQuib.Core/Basics/Enums.h"
#include "VorleQuib.Core/Basics/Errors.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Basics/Timer.h"
#include "VorleQuib.Core/Overlay/VorleController.h"
#include "VorleQuib.Core/Settings/GeneralSettings.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Ui/Layout/Grid.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Shapes/Shape.h"

#include <QCoreApplication>
#include <QPointer>

#include <cmath>
#include <map>
#include <numeric>
#include <set>

namespace VorleQuib {

namespace {

constexpr auto StartDelay = Seconds(0.03);

// Backdrop is borrowed from State::Warm, which owns it. Editor becomes null by itself when the
// view is destroyed. Hold is empty until the delayed start has run, and Ending is set once, by
// End.
struct Session {
    std::unique_ptr<OpenHold> Hold;
    QuibEditorBackdrop* Backdrop = nullptr;
    QPointer<QuibEditorView> Editor;
    bool Ending = false;
};

// A widget removal that is not yet written: Commit runs when Due fires, or earlier when something
// forces it.
struct Removal {
    QuibWidgetId Id{};
    std::function<void()> Commit;
    std::unique_ptr<Timer> Due;
};

struct State {
    std::map<std::uintptr_t, std::shared_ptr<Session>> Sessions;
    std::map<std::uintptr_t, Removal> Removals;
    // Windows that Forget has dealt with. Their handles stay here until Reset and block a warm-up
    // and the queued teardown steps.
    std::set<std::uintptr_t> Closed;
    std::map<std::uintptr_t, Pinned<QuibEditorBackdrop>> Warm;
    Event<std::uintptr_t> Changed;
    /// The owner of the start timers and the queued teardown steps.
    QObject Context;
};

State& Shared()
{
    // Never deleted, so the timers and backdrops in it are not torn down by static destruction at
    // exit.
    static State* state = new State;
    return *state;
}

std::shared_ptr<Session> SessionOf(std::uintptr_t window)
{
    const auto found = Shared().Sessions.find(window);
    return found == Shared().Sessions.end() ? nullptr : found->second;
}

void Later(std::function<void()> step)
{
    QMetaObject::invokeMethod(&Shared().Context, std::move(step), Qt::QueuedConnection);
}

/// Every step of the teardown, on a turn of its own; skipped once the window is gone or edits again.
void QueueStep(std::uintptr_t window, const QString& name, std::function<void()> step)
{
    Later([window, name, step = std::move(step)] {
        if (Shared().Closed.contains(window) || Shared().Sessions.contains(window))
            return;
        // An exception ends only its own step; the following ones are already queued and still
        // run.
        try {
            step();
            Log::Info("quib editor: end: {0}", name);
        } catch (const std::exception& error) {
            Log::Info("quib editor: end: {0} failed: {1}", name, Describe(error));
        }
    });
}

/// Writes the window's pending removal now, if it has one.
void CommitRemoval(std::uintptr_t window)
{
    State& state = Shared();
    const auto found = state.Removals.find(window);
    if (found == state.Removals.end())
        return;
    // The entry leaves the map before the commit runs. A commit that leads back here finds nothing
    // to write twice, and PendingRemoval no longer reports the widget.
    const std::function<void()> commit = std::move(found->second.Commit);
    const std::unique_ptr<Timer> due = std::move(found->second.Due);
    state.Removals.erase(found);
    due->Stop();
    commit();
}

} // namespace

// The width as drawn: widths of 400 and 600 at a scale of 0.8 give 800.
double EditorRow::RowWidth() const
{
    return std::accumulate(Widths.begin(), Widths.end(), 0.0) * Scale;
}

Size2 EditorRow::Content() const
{
    return QuibEditorLayout::Content(RowWidth(), RowHeight * Scale, HasHidden() || IsFull);
}

EditorRow EditorRow::Of(SettingsStore& store, double screenWidth)
{
    EditorRow row;
    row.Widgets = QuibRow::Widgets(store);
    row.Widths = QuibRow::Widths(store, row.Widgets);
    const GeneralSettings general = QuibRow::General(store);
    // A row that is too wide is scaled down, never up: with room for 800 and widths adding up to
    // 1000 the scale is 0.8, with 700 it stays 1. The room counts as at least 560, however narrow
    // the screen is.
    const double room = std::max(560.0, QuibEditing::AvailableWidth(screenWidth, general));
    const double sum = std::accumulate(row.Widths.begin(), row.Widths.end(), 0.0);
    row.Scale = sum > room ? room / sum : 1;
    // The row counts as full as soon as one offered widget that is not in it, and that has a
    // definition, finds no room. The test uses the unscaled widths.
    for (const QuibWidgetId id : QuibEditing::Offered()) {
        if (std::ranges::find(row.Widgets, id) != row.Widgets.end() || !QuibRow::Definition(id))
            continue;
        if (!QuibEditing::HasRoom(row.Widths, QuibRow::SingleWidth(store, id), screenWidth, general)) {
            row.IsFull = true;
            break;
        }
    }
    row.RowHeight = QuibRow::RowHeight(store);
    row.Fitting = QuibEditing::FittingCount(row.Widths, screenWidth, general);
    return row;
}

Element* QuibEditorParts::Placeholder()
{
    auto* placeholder = new Rectangle;
    placeholder->Fill(QColor(25, 25, 27)).CornerRadius(16).HitTestVisible(false);
    return placeholder;
}

// Builds the real widget for display in the editor, deaf to the pointer. A widget that has no
// definition or throws while being built is replaced by the placeholder, so one failure does not
// spoil the row. Views that want to hear about visibility are added to listeners; telling them is
// left to the caller.
Element* QuibEditorParts::LiveWidget(QuibWidgetId id, SettingsStore& store, IVorleHost& host, double width,
                                     double height, ArrayPosition position, double scale,
                                     std::vector<IVorleVisibility*>* listeners)
{
    const double padding = QuibRow::Settings(store).WidgetsPadding;
    Element* view = nullptr;
    if (const WidgetDefinition* definition = QuibRow::Definition(id); definition && definition->Create) {
        try {
            view = definition->Create(WidgetContext{store, host, width, height, padding, position});
        } catch (const std::exception& error) {
            Log::Info("quib editor: widget {0} failed to build: {1}", NameOf(id),
                      QString::fromUtf8(error.what()));
        }
    }
    if (!view)
        view = Placeholder();
    // The outer edges of the row get no padding: a first widget has it only on the right, a last
    // one only on the left, a single one on neither side.
    const bool first = position == ArrayPosition::Single || position == ArrayPosition::First;
    const bool last = position == ArrayPosition::Single || position == ArrayPosition::Last;
    view->SetMargin({first ? 0 : padding, 0, last ? 0 : padding, 0});
    if (auto* aware = dynamic_cast<IVorleVisibility*>(view); aware && listeners)
        listeners->push_back(aware);

    auto* cell = new Grid;
    cell->Size(width, height).HitTestVisible(false);
    cell->Insert(*view);
    if (std::abs(scale - 1) < 0.0001)
        return cell;
    // The cell keeps its full layout size and is only drawn smaller, from its top left corner. The
    // canvas around it takes the scaled size, so neighbours close up: 300 by 100 at 0.8 occupies
    // 240 by 80.
    cell->SetCenterPoint(QPointF(0, 0));
    cell->SetScale(scale, scale);
    cell->SetHorizontalAlignment(HorizontalAlignment::Left);
    cell->SetVerticalAlignment(VerticalAlignment::Top);
    auto* canvas = new Canvas;
    canvas->Size(width * scale, height * scale).HitTestVisible(false);
    canvas->Insert(*cell);
    return canvas;
}

Event<std::uintptr_t>& QuibEditSession::Changed()
{
    return Shared().Changed;
}

void QuibEditSession::WarmUp(IVorleHost& host)
{
    const std::uintptr_t window = host.Hwnd();
    State& state = Shared();
    // Warms up one backdrop at most: nothing is built if any window already has one.
    if (state.Closed.contains(window) || !state.Warm.empty() || state.Sessions.contains(window))
        return;
    SettingsStore& store = FeatureRegistry::Host().Settings;
    if (!QuibRow::Settings(store).Enabled)
        return;
    try {
        state.Warm.insert_or_assign(window, MakePinned<QuibEditorBackdrop>(host, store));
    } catch (const std::exception& error) {
        Log::Info("quib editor: warm-up failed: {0}", Describe(error));
    }
}

QuibEditorBackdrop& QuibEditSession::BackdropFor(IVorleHost& host)
{
    const std::uintptr_t window = host.Hwnd();
    State& state = Shared();
    if (const auto found = state.Warm.find(window); found != state.Warm.end() && found->second) {
        // A backdrop that no longer fits the host is disposed of here, and its entry is
        // overwritten below.
        if (found->second->Fits(host))
            return *found->second;
        found->second->Dispose();
    }
    auto backdrop = MakePinned<QuibEditorBackdrop>(host, FeatureRegistry::Host().Settings);
    // The reference is taken before the move, which leaves the local handle without the backdrop.
    QuibEditorBackdrop& made = *backdrop;
    state.Warm.insert_or_assign(window, std::move(backdrop));
    return made;
}

void QuibEditSession::Begin(IVorleHost& host)
{
    const std::uintptr_t window = host.Hwnd();
    if (IsOpen(window))
        return;
    QuibEditorBackdrop& backdrop = BackdropFor(host);
    auto session = std::make_shared<Session>();
    session->Backdrop = &backdrop;
    // Registered before anything is shown, so IsOpen is true from here on and a second Begin
    // returns early.
    Shared().Sessions.insert_or_assign(window, session);
    Log::Info("quib editor: begin on {0}", QString::number(window, 16));
    try {
        host.SetBackdrop(&backdrop, &backdrop.DragLayer());
    } catch (const std::exception& error) {
        Log::Info("quib editor: the backdrop could not be shown: {0}", Describe(error));
    }
    IVorleHost* target = &host;
    // The session itself is compared, not just the window: if editing ended and began again within
    // the delay, the old timer finds another session and does nothing.
    After(Shared().Context, StartDelay, [target, window, session] {
        if (SessionOf(window) != session || session->Ending)
            return;
        target->Controller().Open(VorleMode::Quib, false);
        // The hold is taken right after opening, and Changed is raised before the dock and layout
        // are updated, so that listeners can swap their view first.
        session->Hold = target->HoldOpen();
        Shared().Changed.Raise(window);
        target->UpdateDock();
        target->Controller().RefreshLayout();
        session->Backdrop->Show();
    });
}

void QuibEditSession::End(IVorleHost& host)
{
    const std::shared_ptr<Session> session = SessionOf(host.Hwnd());
    if (!session || session->Ending)
        return;
    // Blocks a second End while the backdrop is hiding, and a start timer that has not fired yet.
    // The session stays registered until Finish.
    session->Ending = true;
    IVorleHost* target = &host;
    const std::uintptr_t window = host.Hwnd();
    session->Backdrop->Hide([target, window] {
        if (!Shared().Closed.contains(window))
            Finish(*target);
    });
}

void QuibEditSession::Finish(IVorleHost& host)
{
    const std::uintptr_t window = host.Hwnd();
    State& state = Shared();
    const auto found = state.Sessions.find(window);
    if (found == state.Sessions.end())
        return;
    const std::shared_ptr<Session> session = found->second;
    // The session must go before the steps are queued, because QueueStep skips a window that has
    // one. For the same reason a Begin between two steps cancels the rest, and the backdrop it has
    // just set is not taken away.
    state.Sessions.erase(found);
    // Writes a waiting removal first, so the layout refreshed by the queued steps no longer counts
    // on it.
    CommitRemoval(window);
    QuibEditorView::ForgetRow(window);
    session->Hold.reset();
    // The steps keep a plain pointer to the host. Forget has to run before the host goes away,
    // since the Closed entry is what stops them from using it.
    IVorleHost* target = &host;
    QPointer<QuibEditorBackdrop> backdrop = session->Backdrop;
    QueueStep(window, QStringLiteral("view swapped"), [target, window] {
        Shared().Changed.Raise(window);
        target->UpdateDock();
        target->Controller().RefreshLayout();
    });
    QueueStep(window, QStringLiteral("backdrop removed"), [target] { target->SetBackdrop(nullptr, nullptr); });
    QueueStep(window, QStringLiteral("backdrop parked"), [window, backdrop] {
        if (!backdrop)
            return;
        try {
            backdrop->Park();
        } catch (...) {
            // A backdrop that fails to park is not kept for the next session. The entry is erased
            // only if it still holds this one, and the rethrow lets QueueStep log the failure.
            State& state = Shared();
            if (const auto warm = state.Warm.find(window);
                warm != state.Warm.end() && warm->second.Get() == backdrop)
                state.Warm.erase(warm);
            backdrop->Dispose();
            throw;
        }
    });
}

void QuibEditSession::Forget(IVorleHost& host)
{
    const std::uintptr_t window = host.Hwnd();
    State& state = Shared();
    if (const auto found = state.Sessions.find(window); found != state.Sessions.end()) {
        const std::shared_ptr<Session> session = found->second;
        state.Sessions.erase(found);
        session->Hold.reset();
    }
    // The user's removal is written now and not lost with the window, as its timer would come too
    // late.
    CommitRemoval(window);
    if (const auto warm = state.Warm.find(window); warm != state.Warm.end()) {
        // This handle keeps the backdrop alive after its map entry is erased, until Dispose has
        // run.
        const Pinned<QuibEditorBackdrop> backdrop = warm->second;
        state.Warm.erase(warm);
        if (backdrop)
            backdrop->Dispose();
    }
    state.Closed.insert(window);
}

bool QuibEditSession::IsOpen(std::uintptr_t window)
{
    return Shared().Sessions.contains(window);
}

QuibEditorView* QuibEditSession::Editor(std::uintptr_t window)
{
    const std::shared_ptr<Session> session = SessionOf(window);
    return session ? session->Editor.data() : nullptr;
}

QuibEditorBackdrop* QuibEditSession::Backdrop(std::uintptr_t window)
{
    const std::shared_ptr<Session> session = SessionOf(window);
    return session ? session->Backdrop : nullptr;
}

void QuibEditSession::Attach(std::uintptr_t window, QuibEditorView& editor)
{
    if (const std::shared_ptr<Session> session = SessionOf(window))
        session->Editor = &editor;
}

void QuibEditSession::Detach(std::uintptr_t window, QuibEditorView& editor)
{
    // A new editor may attach before the old one detaches; the comparison keeps the late call from
    // clearing the new one.
    if (const std::shared_ptr<Session> session = SessionOf(window); session && session->Editor == &editor)
        session->Editor = nullptr;
}

void QuibEditSession::QueueRemoval(std::uintptr_t window, QuibWidgetId id, Seconds delay,
                                   std::function<void()> commit)
{
    // A window has one pending removal at most. Removing a second widget during the first one's
    // delay writes the first at once and starts a full delay for the second.
    CommitRemoval(window);
    Removal& removal = Shared().Removals[window];
    removal.Id = id;
    removal.Commit = std::move(commit);
    removal.Due = std::make_unique<Timer>();
    removal.Due->Start(delay, [window] { CommitRemoval(window); });
}

std::optional<QuibWidgetId> QuibEditSession::PendingRemoval(std::uintptr_t window)
{
    const auto found = Shared().Removals.find(window);
    return found == Shared().Removals.end() ? std::nullopt : std::optional(found->second.Id);
}

void QuibEditSession::Reset()
{
    State& state = Shared();
    state.Sessions.clear();
    // Pending removals are dropped here without being committed, unlike in Finish and Forget.
    state.Removals.clear();
    for (auto& [window, backdrop] : state.Warm)
        if (backdrop)
            backdrop->Dispose();
    state.Warm.clear();
    state.Closed.clear();
}

} // namespace VorleQuib
