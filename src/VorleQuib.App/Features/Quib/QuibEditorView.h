#pragma once

#include "VorleQuib.App/Features/Quib/QuibEditSession.h"
#include "VorleQuib.App/Host/ViewContexts.h"
#include "VorleQuib.App/Overlay/Workspaces/IVorleVisibility.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Text/TextBlock.h"

#include <functional>
#include <map>
#include <optional>

namespace VorleQuib {

class Rectangle;

/// The widget row while it is edited: inert live previews, scaled to the room, with a ruler of cells and a
/// note on what does not fit. Widgets are removed with their badge or dragged out, reordered by dragging, and
/// added from the gallery through Track and Add. Every change is written to "quibSettings", whose change
/// builds a new editor.
class QuibEditorView : public Canvas, public IVorleVisibility {
public:
    static Size2 Content(const WorkspaceContext& context);
    /// A one-line text of the panel's font, near-white at `opacity`, trimmed.
    static TextBlock* Label(const QString& text, double size, double opacity,
                            QFont::Weight weight = QFont::Normal);
    /// The next editor of the window starts without fade-ins.
    static void ForgetRow(std::uintptr_t window);

    explicit QuibEditorView(const WorkspaceContext& context);

    void OnVisibleChanged(bool visible) override;

    /// `pointer` in the window's content coordinates. Shows the drop slot; -1 when not over the row.
    int Track(QPointF pointer, std::optional<QuibWidgetId> dragged, std::optional<QuibWidgetId> adding);
    void ClearMarker(std::optional<QuibWidgetId> dragged);
    using Canvas::Add;
    /// Inserts a widget from the gallery when it is not in the row and the new row fits.
    bool Add(QuibWidgetId id, int index);
    bool Dragging() const { return dragging_; }
    /// Cancels a drag of a widget of the row; the row stays as it was.
    void EndDrag();

    const EditorRow& Row() const { return row_; }

private:
    Element& Cell(int index);
    void AddRuler(double top);
    void LayoutRow(std::optional<QuibWidgetId> excluded);
    std::vector<double> WidthsWithout(std::optional<QuibWidgetId> excluded) const;
    double RowLeft(std::optional<QuibWidgetId> excluded) const;
    QPointF ToLocal(QPointF window) const;
    double SlotWidth(std::optional<QuibWidgetId> dragged, std::optional<QuibWidgetId> adding) const;
    void Draggable(Element& cell, QuibWidgetId id);
    void Commit(const QuibRowIds& row);
    void RemoveWithFade(QuibWidgetId id);
    /// Removes the widget from the row as it is stored when the change runs, so that removals made one
    /// after the other all hold.
    std::function<void()> Removal(QuibWidgetId id) const;
    void FadeIn(Element& cell, double width);
    std::uintptr_t Window() const;

    WorkspaceContext context_;
    EditorRow row_;
    std::vector<double> scaledWidths_;
    double contentWidth_ = 0;
    double rowTop_ = 32;
    double rowHeight_ = 0;
    std::map<QuibWidgetId, Element*> cells_;
    std::vector<IVorleVisibility*> listeners_;
    Rectangle* marker_ = nullptr;
    std::optional<QuibWidgetId> pressed_;
    bool dragging_ = false;
    QPointF pressPoint_;
    int dropIndex_ = -1;
    /// The widget fading out while its removal waits; its cell keeps its place and opacity.
    std::optional<QuibWidgetId> removing_;
};

} // namespace VorleQuib
