#pragma once

#include "VorleQuib.App/Host/ViewContexts.h"
#include "VorleQuib.Core/Basics/Time.h"
#include "VorleQuib.Core/Quib/QuibEditing.h"
#include "VorleQuib.Ui/Core/Event.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace VorleQuib {

class Element;
class IVorleVisibility;
class QuibEditorBackdrop;
class QuibEditorView;

/// The row as the editor and the gallery measure it.
struct EditorRow {
    QuibRowIds Widgets;
    /// At full size, in DIP.
    std::vector<double> Widths;
    /// Shrinks the row to the room the editor has; 1 when it fits.
    double Scale = 1;
    double RowHeight = 0;
    /// How many leading widgets the live panel shows.
    int Fitting = 0;
    /// Some registered widget could be added, but has no room.
    bool IsFull = false;

    double RowWidth() const;
    bool HasHidden() const { return Fitting < int(Widgets.size()); }
    /// What the editor asks the overlay for.
    Size2 Content() const;

    static EditorRow Of(SettingsStore& store, double screenWidth);
};

/// The live, inert previews of widgets that the editor and the gallery draw.
namespace QuibEditorParts {

/// The widget's real view at width × height, scaled; the pointer passes through it. Visibility listeners are
/// collected into `listeners` when it is given.
Element* LiveWidget(QuibWidgetId id, SettingsStore& store, IVorleHost& host, double width, double height,
                    ArrayPosition position, double scale, std::vector<IVorleVisibility*>* listeners);
Element* Placeholder();

} // namespace QuibEditorParts

/// Editing the widget row in place, one session per overlay window, by its handle: the gallery under the
/// overlay, the editor in the panel, the panel held open, and an ordered teardown. UI thread only.
namespace QuibEditSession {

void WarmUp(IVorleHost& host);
void Begin(IVorleHost& host);
/// With the gallery's closing animation.
void End(IVorleHost& host);
/// At once.
void Finish(IVorleHost& host);
/// The window is going away.
void Forget(IVorleHost& host);

bool IsOpen(std::uintptr_t window);
QuibEditorView* Editor(std::uintptr_t window);
QuibEditorBackdrop* Backdrop(std::uintptr_t window);
void Attach(std::uintptr_t window, QuibEditorView& editor);
void Detach(std::uintptr_t window, QuibEditorView& editor);
QuibEditorBackdrop& BackdropFor(IVorleHost& host);

/// A removal whose fade is running. It belongs to the window rather than to an editor, since any write to
/// the row replaces the editor: `commit` runs after `delay`, or at once when editing ends or the window goes.
void QueueRemoval(std::uintptr_t window, QuibWidgetId id, Seconds delay, std::function<void()> commit);
/// The widget whose removal is queued for the window, if any.
std::optional<QuibWidgetId> PendingRemoval(std::uintptr_t window);

/// A window entered or left editing.
Event<std::uintptr_t>& Changed();

/// For tests: forgets every session, warm sheet and closed window.
void Reset();

} // namespace QuibEditSession
} // namespace VorleQuib
