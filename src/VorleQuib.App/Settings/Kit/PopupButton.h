#pragma once

#include "VorleQuib.Ui/Layout/Grid.h"
#include "VorleQuib.Ui/Popups/MenuFlyout.h"
#include "VorleQuib.Ui/Text/TextBlock.h"

#include <QStringList>

#include <memory>

namespace VorleQuib {

/// A compact button showing the current choice over up and down chevrons; a tap opens a menu of every label
/// with a check mark at the chosen one. Choosing an entry shows it and raises SelectionChanged, also for the
/// one already chosen. The menu is built anew at each opening.
class PopupButton : public PanelOf<PopupButton, GridPanel> {
public:
    /// `index` must be a position in `labels`.
    PopupButton(QStringList labels, int index);

    int SelectedIndex() const { return selected_; }
    TextBlock& LabelElement() const { return *label_; }

    void ShowMenu();
    /// The menu while it is open, or the last one shown.
    MenuFlyout* Menu() const { return menu_.get(); }

    Event<int> SelectionChanged;

    PopupButton& OnSelectionChanged(std::function<void(int)> handler)
    {
        SelectionChanged.Add(std::move(handler));
        return *this;
    }

    QString AccessibleValue() const override;

private:
    void Choose(int position);

    QStringList labels_;
    int selected_;
    TextBlock* label_;
    std::unique_ptr<MenuFlyout> menu_;
};

} // namespace VorleQuib
