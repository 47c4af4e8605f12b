/*
 * Builds what the widget panel displays and passes visibility changes on to it. QuibView tries the
 * active route, then a standalone widget, then the row, and remembers which of the views it built
 * want to hear about visibility. QuibWorkspaceView holds one child, either a QuibView or the
 * editor, and swaps it when the edit session of its own window opens or closes. On such a swap the
 * old child is told it is hidden before the new one is created and given the current visibility.
 */
#include "VorleQuib.App/Features/Quib/QuibView.h"

#include "VorleQuib.App/Features/Quib/QuibEditSession.h"
#include "VorleQuib.App/Features/Quib/QuibEditorView.h"
#include "VorleQuib.App/Features/Quib/QuibRow.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.App/Overlay/IVorleHost.h"
#include "VorleQuib.Core/Basics/Enums.h"
#include "VorleQuib.Core/Basics/Errors.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Basics/Time.h"
#include "VorleQuib.Core/Overlay/VorleController.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Shapes/Shape.h"
#include "VorleQuib.Ui/Text/TextBlock.h"

#include <QCoreApplication>

#include <cmath>

namespace VorleQuib {

namespace {

constexpr double TopBand = 32;
const QColor DividerColour(0x20, 0x20, 0x22, 0x8F);

QString ClassOf(const IVorleVisibility& view)
{
    return TypeName(typeid(view));
}

} // namespace

QuibView::QuibView(const WorkspaceContext& context)
{
    const Size2 content = QuibRow::Content(context);
    Size(content.Width, content.Height).Align(HorizontalAlignment::Left, VerticalAlignment::Top);
    // The top 32 DIP stay apart and the content goes into row 1. A content height of 182 gives
    // rows of 32 and 150; one of 20 gives 32 and 0, as the clamp keeps the second row from going
    // negative.
    Rows({TopBand, std::max(0.0, content.Height - TopBand)});
    // The order sets the precedence, and each attempt returns false when it has nothing to show or
    // fails, which lets the next one run.
    if (ShowRoute(context) || ShowSolo(context))
        return;
    ShowRow(context);
}

void QuibView::Listen(Element& view)
{
    // Views without the interface are skipped. The pointers are not owned and are dropped only
    // when a build fails, so a view listed here must live as long as this object is notified.
    if (auto* aware = dynamic_cast<IVorleVisibility*>(&view))
        listeners_.push_back(aware);
}

bool QuibView::ShowRoute(const WorkspaceContext& context)
{
    const QuibRouteDefinition* route = QuibRow::Route();
    if (!route || !route->Create)
        return false;
    try {
        Element* view = route->Create(context);
        if (!view)
            return false;
        view->SetGridCell(1, 0);
        Insert(*view);
        Listen(*view);
        return true;
    } catch (const std::exception& error) {
        Log::Info("quib route failed to build: {0}", Describe(error));
        // Anything already inserted is taken out again along with its listener; otherwise it would
        // share the grid with the view that is tried next.
        Clear();
        listeners_.clear();
        return false;
    }
}

bool QuibView::ShowSolo(const WorkspaceContext& context)
{
    const WidgetDefinition* solo = QuibRow::Solo(context.Settings);
    if (!solo)
        return false;
    try {
        Element* view = solo->StandaloneView(context);
        if (!view)
            return false;
        view->SetGridCell(1, 0);
        view->SetHorizontalAlignment(HorizontalAlignment::Center);
        view->SetVerticalAlignment(VerticalAlignment::Top);
        Insert(*view);
        Listen(*view);
        return true;
    } catch (const std::exception& error) {
        Log::Info("standalone widget failed to build: {0}", Describe(error));
        Clear();
        listeners_.clear();
        return false;
    }
}

void QuibView::ShowRow(const WorkspaceContext& context)
{
    SettingsStore& store = context.Settings;
    const QuibSettings settings = QuibRow::Settings(store);
    const QuibRowIds shown = QuibRow::Shown(store, context.Screen.Width);
    // Measured for the shown widgets only, so that widths and positions match the cells built
    // below and the size taken from QuibRow::Content.
    const std::vector<double> widths = QuibRow::Widths(store, shown);
    const double rowHeight = QuibRow::RowHeight(store);
    if (shown.empty()) {
        Add<TextBlock>(Strings::Get("NoWidgetsConfigured"))
            .Size(13)
            .Foreground(Visuals::White(0.6))
            .Centered()
            .Row(1);
        return;
    }
    auto& stack = Add<StackPanel>(Orientation::Horizontal).HAlign(HorizontalAlignment::Center).Row(1);
    stack.SetVerticalAlignment(VerticalAlignment::Top);
    const int n = int(shown.size());
    const double padding = settings.WidgetsPadding;
    for (int i = 0; i < n; ++i) {
        const double width = widths[std::size_t(i)];
        auto& cell = stack.Add<Grid>().Size(width, rowHeight);
        const WidgetContext widget{store, context.Vorle, width, rowHeight, padding, QuibRow::Position(i, n)};
        Element* view = Build(shown[std::size_t(i)], widget);
        // The padding lies inside the cell and is left out at the row's outer edges. With a
        // padding of 10, a first cell 200 wide leaves its view 190, and a middle cell of 200
        // leaves 180.
        view->SetMargin({i == 0 ? 0 : padding, 0, i == n - 1 ? 0 : padding, 0});
        cell.Insert(*view);
        // The line sits on the right edge of every cell but the last, so 3 widgets get 2 dividers.
        // It takes no hits, which leaves pointer input to the widget.
        if (i != n - 1 && settings.ShowDividers)
            cell.Add<Rectangle>()
                .Fill(DividerColour)
                .Width(1)
                .HAlign(HorizontalAlignment::Right)
                .HitTestVisible(false);
    }
}

Element* QuibView::Build(QuibWidgetId id, const WidgetContext& context)
{
    Element* view = nullptr;
    if (const WidgetDefinition* definition = QuibRow::Definition(id); definition && definition->Create) {
        try {
            view = definition->Create(context);
        } catch (const std::exception& error) {
            Log::Info("widget {0} failed to build: {1}", NameOf(id), Describe(error));
            view = nullptr;
        }
    }
    // Covers a widget with no definition, one with no Create, a Create that threw and one that
    // returned null. Callers therefore need no null check, and the placeholder is not registered
    // as a listener.
    if (!view)
        return Placeholder();
    Listen(*view);
    return view;
}

Element* QuibView::Placeholder()
{
    return QuibEditorParts::Placeholder();
}

void QuibView::OnVisibleChanged(bool visible)
{
    QString summary;
    for (IVorleVisibility* listener : listeners_) {
        const Stopwatch watch;
        // Caught for each listener, so that one failing widget does not keep the rest from being
        // told.
        try {
            listener->OnVisibleChanged(visible);
        } catch (const std::exception& error) {
            Log::Info("widget visibility failed ({0}): {1}", ClassOf(*listener), Describe(error));
        }
        const double milliseconds = watch.Elapsed().count() * 1000;
        // Only slow listeners are named: 0.0046 s is 4.6 ms and is logged as 5 ms, while 2.9 ms is
        // left out.
        if (milliseconds >= 3)
            summary += QStringLiteral(" %1 %2 ms").arg(ClassOf(*listener)).arg(std::llround(milliseconds));
    }
    if (!summary.isEmpty())
        Log::Info("quib widgets {0}:{1}", visible ? "shown" : "hidden", summary);
}

QuibWorkspaceView::QuibWorkspaceView(const WorkspaceContext& context) : context_(context)
{
    Align(HorizontalAlignment::Left, VerticalAlignment::Top);
    Show();
    Loaded.Add([this] {
        // Dropping the earlier connection first keeps a view that is loaded again from reacting
        // twice to one change.
        editing_.Disconnect();
        editing_ =
            QuibEditSession::Changed().Add(*this, [this](std::uintptr_t window) { OnEditingChanged(window); });
        // Changes are not heard while the view is unloaded, so the child may be out of date by
        // now. Comparing after subscribing catches up with a session that was opened or closed in
        // between.
        if (ShowsEditor() != QuibEditSession::IsOpen(context_.Vorle.Hwnd()))
            OnEditingChanged(context_.Vorle.Hwnd());
    });
    Unloaded.Add([this] { editing_.Disconnect(); });
}

bool QuibWorkspaceView::ShowsEditor() const
{
    return dynamic_cast<QuibEditorView*>(child_) != nullptr;
}

void QuibWorkspaceView::Show()
{
    if (child_)
        Remove(*child_);
    // The session alone decides which child is built, and this view then takes over the child's
    // size. Nothing is told about visibility here; a caller that replaces a visible child has to
    // call Notify as well.
    if (QuibEditSession::IsOpen(context_.Vorle.Hwnd()))
        child_ = new QuibEditorView(context_);
    else
        child_ = new QuibView(context_);
    SetWidth(child_->Width());
    SetHeight(child_->Height());
    Insert(*child_);
}

void QuibWorkspaceView::Notify(bool visible)
{
    if (auto* aware = dynamic_cast<IVorleVisibility*>(child_))
        aware->OnVisibleChanged(visible);
}

void QuibWorkspaceView::OnEditingChanged(std::uintptr_t window)
{
    // The event is shared by all windows and carries the one it concerns.
    if (window != context_.Vorle.Hwnd())
        return;
    Notify(false);
    Show();
    Notify(visible_);
}

void QuibWorkspaceView::OnVisibleChanged(bool visible)
{
    // Kept so that a child created later by OnEditingChanged starts with the right visibility.
    visible_ = visible;
    Notify(visible);
    if (visible || !QuibEditSession::IsOpen(context_.Vorle.Hwnd()))
        return;
    // Leaving the workspace ends editing without the gallery's closing animation, unless the panel is back
    // on the widgets by the time the check runs.
    IVorleHost* host = &context_.Vorle;
    // The handle is read now because the queued check needs it before it may touch the host: the
    // session test comes first, and the host is used only if that passes. The view itself is not
    // captured, since it may be gone by then.
    const std::uintptr_t window = host->Hwnd();
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [host, window] {
            // A window that went away has no session left either.
            if (QuibEditSession::IsOpen(window) && host->Controller().Mode() != VorleMode::Quib)
                QuibEditSession::Finish(*host);
        },
        Qt::QueuedConnection);
}

} // namespace VorleQuib
