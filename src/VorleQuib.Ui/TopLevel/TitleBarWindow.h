#pragma once

#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Layout/Grid.h"
#include "VorleQuib.Ui/TopLevel/ElementWindow.h"

#include <QIcon>

namespace VorleQuib {

class Path;
class TextBlock;

/// The colours of the minimise, maximise and close glyphs and of the first two buttons' backgrounds.
struct CaptionColors {
    QColor Foreground{254, 254, 254};
    /// While another window is active.
    QColor InactiveForeground{254, 254, 254};
    QColor HoverBackground{255, 255, 255, 15};
    QColor HoverForeground{254, 254, 254};
    QColor PressedBackground{255, 255, 255, 10};
};

/// A top-level window without the system's frame that draws its own title bar as a row of elements: the
/// window's icon, its title (or whatever a view puts into the title area) and the minimise, maximise or restore
/// and close buttons. Dragging the bar moves the window and a double click on it maximises or restores it; the
/// edges resize it. It has a 1 px border and is centred on its screen when first shown.
class TitleBarWindow : public ElementWindow {
    Q_OBJECT
public:
    explicit TitleBarWindow(QWidget* parent = nullptr);

    void SetTitle(const QString& title);
    void SetIcon(const QIcon& icon);
    void SetBackground(Brush brush);
    void SetTitleBarHeight(double height);
    void SetCaptionColors(const CaptionColors& colors);

    /// Lets the client fill the whole window, title bar included: the icon and title are hidden, the caption
    /// buttons stay on top at the right, and `dragRegion` (an element of the client) takes over moving and
    /// maximising the window. Elements of the client under the bar's empty part take the pointer as usual.
    void ExtendIntoTitleBar(Element& dragRegion);

    /// Makes what the window shows below its title bar.
    template <class T, class... Arguments>
    T& SetClient(Arguments&&... arguments)
    {
        return client_->Set<T>(std::forward<Arguments>(arguments)...);
    }
    Element* Client() const { return client_->Child(); }
    /// The title bar as a whole; a press on it that no element inside handles moves the window.
    Grid& TitleBar() const { return *titleBar_; }
    /// The room between the icon and the buttons; it holds the title text, and views may add to it.
    Grid& TitleArea() const { return *titleArea_; }

    Border& MinimizeButton() const { return *minimize_; }
    Border& MaximizeButton() const { return *maximize_; }
    Border& CloseButton() const { return *close_; }

    void ToggleMaximized();
    /// Shows the window, restored if it was minimised, and brings it to the foreground with the keyboard.
    void BringToFront();
    void setVisible(bool visible) override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void BuildTitleBar(Grid& layout);
    void MakeDragRegion(Element& region);
    void ShowCaptionColors();
    void BuildResizeGrips(Grid& layout);
    void ShowWindowState();

    Border* frame_;
    Grid* titleBar_;
    Grid* titleArea_;
    Element* icon_;
    TextBlock* title_;
    Border* minimize_;
    Border* maximize_;
    Border* close_;
    Element* maximizeGlyph_;
    Element* restoreGlyph_;
    Grid* grips_;
    Border* client_;
    std::vector<Path*> captionGlyphs_;
    CaptionColors captionColors_;
    double titleBarHeight_ = 32;
    bool extended_ = false;
    bool placed_ = false;
    bool moveArmed_ = false;
    QPointF pressAt_;
};

} // namespace VorleQuib
