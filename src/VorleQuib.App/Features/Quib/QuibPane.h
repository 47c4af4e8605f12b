#pragma once

#include "VorleQuib.App/Settings/SettingsContext.h"
#include "VorleQuib.Core/Quib/QuibEditing.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"

#include <optional>
#include <vector>

namespace VorleQuib {

class FeatureHost;
class TextBlock;

/// The widget panel's page of the settings window: its switches, and a live editor of the row.
namespace QuibPane {

std::vector<Element*> Build(const SettingsContext& context, FeatureHost& host);

/// The narrowest display the overlay is on, in its own device-independent pixels; the primary display when
/// the overlay is on none or the displays cannot be read.
double SmallestScreenWidth(const SettingsContext& context);

} // namespace QuibPane

/// The row as a strip of chips that are selected, dragged into a new order, moved through their menu and
/// removed; the selected widget's options; and a catalogue of the widgets not in the row. Redraws from the
/// settings whenever the row, or a key one of its widgets follows, changes.
class WidgetsEditor : public StackPanel {
public:
    WidgetsEditor(const SettingsContext& context, FeatureHost& host);
    ~WidgetsEditor() override;

    void Render();
    /// Writes the row on a later turn, unless it is the stored one.
    void Set(const QuibRowIds& row);
    std::optional<QuibWidgetId> Selected() const { return selected_; }

private:
    struct ChipState {
        Element* Chip = nullptr;
        bool Pressed = false;
        int Target = -1;
        double PressX = 0;
        double StartLeft = 0;
        double Width = 0;
        std::vector<double> Others;
    };

    void OnKeyChanged(const QString& key);
    void RenderStrip(const QuibRowIds& row);
    void RenderOptions();
    void RenderCatalog(const QuibRowIds& row);
    Element& Chip(const QuibRowIds& row, int index, const std::vector<double>& widths, Canvas& canvas);
    void PlaceChips(const std::vector<double>& widths, int skip, int gap);
    void FinishChip(ChipState& chip, const QuibRowIds& row, QuibWidgetId id, bool commit);
    void Select(QuibWidgetId id);
    void BringOptionsIntoView();
    Element* Mock(QuibWidgetId id) const;

    SettingsContext context_;
    FeatureHost& host_;
    StackPanel* stripHost_ = nullptr;
    StackPanel* optionsHost_ = nullptr;
    StackPanel* catalogHost_ = nullptr;
    bool dragging_ = false;
    bool optionsShown_ = false;
    std::optional<QuibWidgetId> selected_;
    std::optional<QuibWidgetId> optionsKey_;
    std::vector<std::shared_ptr<ChipState>> chips_;
    QMetaObject::Connection keyChanged_;
};

} // namespace VorleQuib
