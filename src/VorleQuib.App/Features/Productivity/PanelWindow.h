#pragma once

#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Layout/Grid.h"
#include "VorleQuib.Ui/TopLevel/TitleBarWindow.h"

namespace VorleQuib {

class TextBlock;

/// The frame of the program's stand-alone windows (the to-dos, notes): a dark opaque surface drawn into the
/// title bar, a header with a glyph tile, a title, an optional subtitle and an accessory, a body for the
/// derived window, and a modal sheet layer for dialogs drawn inside the window. Created hidden;
/// BringToFront shows it. UI thread only.
class PanelWindow : public TitleBarWindow {
    Q_OBJECT
public:
    /// Width and height in device-independent pixels.
    PanelWindow(const QString& title, char32_t glyph, double width, double height);

    /// Where the derived window builds its content.
    Grid& Body() const { return *body_; }
    /// An empty text hides the second line.
    void SetSubtitle(const QString& text);
    const QString& Subtitle() const;
    /// Replaces what the header's trailing cell holds; nothing leaves it empty.
    void SetAccessory(Element* element);
    /// Replaces the sheet shown; the window behind it takes no clicks.
    void ShowSheet(Element& sheet);
    void CloseSheet();
    Element* Sheet() const;

    /// The program's own frame on a window: its title, the program's icon (a missing one is logged under
    /// `iconLogName`) and the light caption buttons.
    static void DressFrame(TitleBarWindow& window, const QString& title, const QString& iconLogName);

    /// The panels of these windows: a faint rounded card around `content`.
    static Border* Card(Element* content, double padding);

    /// Raised once the window has closed.
    Event<> Closed;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    Grid* header_;
    TextBlock* subtitle_;
    Grid* accessory_;
    Grid* body_;
    Grid* sheetLayer_;
};

} // namespace VorleQuib
