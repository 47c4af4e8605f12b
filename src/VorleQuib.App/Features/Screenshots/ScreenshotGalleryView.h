#pragma once

#include "VorleQuib.App/Host/ViewContexts.h"
#include "VorleQuib.Core/Screenshots/Screenshot.h"
#include "VorleQuib.Ui/Layout/Grid.h"

namespace VorleQuib {

class ScrollViewer;
class StackPanel;
class TextBlock;

/// The "screenshots" route: a sideways strip of the recent screenshots, each with copy, send-to-tray, reveal
/// and delete. It follows the library while loaded.
class ScreenshotGalleryView : public PanelOf<ScreenshotGalleryView, GridPanel> {
public:
    explicit ScreenshotGalleryView(const WorkspaceContext& context);
    ~ScreenshotGalleryView() override;

    void Render();
    ScrollViewer& Scroller() const { return *scroller_; }

private:
    void BuildHeader();
    Element* Item(const Screenshot& screenshot);
    Element* Action(char32_t glyph, const QString& tipKey, std::function<void()> action, bool danger);

    WorkspaceContext context_;
    StackPanel* strip_;
    TextBlock* count_ = nullptr;
    ScrollViewer* scroller_;
    QMetaObject::Connection changed_;
};

} // namespace VorleQuib
