#pragma once

#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Layout/Grid.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Text/TextBlock.h"

#include <functional>

namespace VorleQuib {

/// A selectable preview tile: a miniature of the overlay over a wallpaper, with a radio mark and a caption
/// below. A tap runs the select action; the owner decides the selection. UI thread only.
class StyleOption : public StackPanel {
public:
    /// A disabled tile is drawn faded and takes no taps.
    /// The tile takes over `preview`.
    StyleOption(const QString& title, Element* preview, bool selected, std::function<void()> select,
                bool enabled = true);

    void SetSelected(bool selected);
    bool IsSelected() const { return selected_; }

    /// The closed overlay in miniature, playing music: the floating pill, or the cut-out at the top edge.
    static Element* MiniIsland(bool pill);

    QString AccessibleValue() const override;

private:
    Border* frame_;
    Grid* radio_;
    TextBlock* caption_;
    bool selected_ = false;
};

} // namespace VorleQuib
