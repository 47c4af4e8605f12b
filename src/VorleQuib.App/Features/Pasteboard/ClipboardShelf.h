#pragma once

#include "VorleQuib.App/Features/Pasteboard/ClipboardUI.h"
#include "VorleQuib.Ui/TopLevel/ElementWindow.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

namespace VorleQuib {

class ClipboardPanel;
class Grid;

/// The clipboard history as a shelf along the bottom of a display, when the user chose that place for it. It
/// takes the keyboard while open and closes on Escape, a click elsewhere, another program coming to the front
/// and shortly after a copy. UI thread only.
class ClipboardShelf : public QObject {
public:
    static ClipboardShelf& Instance();

    /// On the display under the pointer: shows it there, or hides it when it shows there already.
    void Toggle();
    void Show(QScreen* screen);
    void Hide();
    void Shutdown();
    /// The settings changed: a shelf that is no longer the user's choice goes.
    void SettingsChanged();

    bool IsVisible() const { return visible_; }
    ElementWindow* Window() const { return window_; }
    ClipboardPanel* Panel() const { return panel_; }

    static constexpr double ExtraHeight = 28;

private:
    ClipboardShelf() = default;
    void ShowCore(QScreen* screen);
    void BuildContent(double width);
    void Animate(bool open);
    void Watch();
    void SetLocked(bool locked);
    void FocusKeyboard();
    void DidCopy();
    void ShowMenu(MenuFlyout& menu, Element& anchor, QPointF point);
    void ShowFlyout(Flyout& flyout, Element& anchor);
    /// The shelf is the foreground window, or another window of this program is.
    bool OwnsForeground() const;
    bool IsForeground() const;
    bool eventFilter(QObject* watched, QEvent* event) override;

    QPointer<ElementWindow> window_;
    Grid* root_ = nullptr;
    ClipboardPanel* panel_ = nullptr;
    QTimer* hideTimer_ = nullptr;
    QTimer* watchTimer_ = nullptr;
    QString display_;
    double builtWidth_ = -1;
    double cardHeight_ = 0;
    Border* card_ = nullptr;
    bool visible_ = false;
    bool locked_ = false;
    bool armed_ = false;
    bool initialized_ = false;
};

} // namespace VorleQuib
