#pragma once

#include "VorleQuib.Ui/Core/ElementView.h"

#include <QWidget>

#include <memory>

namespace VorleQuib {

/// How a window sits among the others.
struct WindowStyle {
    /// Pixels where nothing is drawn show what lies below.
    bool Translucent = false;
    /// No frame of the system: the content draws its own title bar, if any.
    bool Frameless = false;
    /// Above ordinary windows.
    bool Topmost = false;
    /// Not in the task bar or the window switcher.
    bool Tool = false;
    /// Showing it or clicking into it leaves the keyboard where it was.
    bool NoActivate = false;
};

/// A top-level window whose content is an element tree. The tree turns live (its elements loaded) when the
/// window is first shown and stops being live when the window is destroyed.
class ElementWindow : public QWidget {
    Q_OBJECT
public:
    explicit ElementWindow(WindowStyle style = {}, QWidget* parent = nullptr);
    ~ElementWindow() override;

    ElementTree& Tree() { return tree_; }
    ElementView& View() { return *view_; }

    /// Makes the content of the window.
    template <class T, class... Arguments>
    T& SetContent(Arguments&&... arguments)
    {
        T* content = new T(std::forward<Arguments>(arguments)...);
        tree_.SetRoot(*content);
        return *content;
    }
    void SetContent(Element& content) { tree_.SetRoot(content); }
    Element* Content() const { return tree_.Root(); }

    /// Raised when the window is asked to close; set the flag to keep it open.
    Event<bool&> Closing;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    ElementTree tree_;
    ElementView* view_;
};

} // namespace VorleQuib
