#pragma once

#include "VorleQuib.Ui/Core/ElementTree.h"
#include "VorleQuib.Ui/Layout/Border.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace VorleQuib {

class ElementView;
class TextBlock;

/// Which button ended a dialog. Escape, the close button and closing the window give None.
enum class ContentDialogResult { None, Primary, Secondary };
/// The button that Enter presses, drawn in the accent colour.
enum class ContentDialogButton { None, Primary, Secondary, Close };

/// A modal dialog over a window: a title, any element as content, and up to three buttons (primary, secondary,
/// close) whose texts are passed in already looked up; a button without text is left out. The window below
/// takes no input while the dialog is up, yet no event loop waits for it: the result arrives once, through the
/// callback, on the turn after the dialog closed. The dialog is a child of its window, dies with it, and
/// deletes itself after it delivered its result. UI thread only.
class ContentDialog : public QObject {
    Q_OBJECT
public:
    explicit ContentDialog(QWidget& owner);
    ~ContentDialog() override;

    void SetTitle(QString title);
    void SetPrimaryButtonText(QString text) { primaryText_ = std::move(text); }
    void SetSecondaryButtonText(QString text) { secondaryText_ = std::move(text); }
    void SetCloseButtonText(QString text) { closeText_ = std::move(text); }
    void SetDefaultButton(ContentDialogButton button) { default_ = button; }

    template <class T, class... Arguments>
    T& SetContent(Arguments&&... arguments)
    {
        return content_->Set<T>(std::forward<Arguments>(arguments)...);
    }

    /// Shows the dialog centred over its window. `done` receives the result once; it is not called when the
    /// window goes away first. Returns false when the dialog was shown already.
    bool Show(std::function<void(ContentDialogResult)> done);
    /// Ends the dialog with `result`, as if that button had been pressed.
    void Hide(ContentDialogResult result = ContentDialogResult::None);
    bool IsOpen() const;

    /// The dialog's window while it is shown.
    QWidget* Window() const { return window_.data(); }
    ElementTree& Tree() { return tree_; }

private:
    class Surface;

    void BuildButtons();
    void Finish(ContentDialogResult result);
    void Fit();

    QPointer<QWidget> owner_;
    ElementTree tree_;
    Border* root_;
    TextBlock* title_;
    Border* content_;
    Border* buttonArea_;
    QString primaryText_, secondaryText_, closeText_;
    ContentDialogButton default_ = ContentDialogButton::None;
    std::function<void(ContentDialogResult)> done_;
    QPointer<QWidget> window_;
    bool shown_ = false;
    bool finished_ = false;
};

} // namespace VorleQuib
