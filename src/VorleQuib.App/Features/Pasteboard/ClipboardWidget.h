/*
 * Declares a grid panel that lists clipboard items as rows in a stack panel, keeps tags that tie
 * an id to a row's subtitle, and is told through IVorleVisibility when it is shown or hidden.
 */
#pragma once

#include "VorleQuib.App/Features/Pasteboard/ClipboardUI.h"
#include "VorleQuib.App/Host/ViewContexts.h"
#include "VorleQuib.App/Overlay/Workspaces/IVorleVisibility.h"
#include "VorleQuib.Ui/Layout/Grid.h"

#include <QPointer>
#include <QTimer>

namespace VorleQuib {

class ImageBase;
class StackPanel;

/// The clipboard widget: the pinned entries, then the latest, each copied back by a tap. UI thread only.
class ClipboardWidget : public GridPanel, public IVorleVisibility {
public:
    explicit ClipboardWidget(const WidgetContext& context);

    void OnVisibleChanged(bool visible) override;
    void Rebuild();
    void ShowCopied(const Guid& id);

    StackPanel* Rows() const { return rows_; }

    static constexpr auto RefreshInterval = std::chrono::seconds(15);

private:
    struct RowTag {
        Guid Id;
        // Turns null by itself once the text block is destroyed, so a tag that outlives its row
        // must be tested before use.
        QPointer<TextBlock> Subtitle;
        QString Text;
    };

    Element* Row(const ClipboardItemPtr& item, const ClipboardWidgetSettings& settings);
    Element* IconView(const ClipboardItem& item);
    Element* EmptyState(bool capturing);
    void Delete(const ClipboardItem& item);

    IVorleHost& vorle_;
    QTimer* refresh_ = nullptr;
    Stopwatch sinceRebuild_;
    // Null until assigned, and Rows() hands it out unchecked.
    StackPanel* rows_ = nullptr;
    std::vector<RowTag> tags_;
};

} // namespace VorleQuib
