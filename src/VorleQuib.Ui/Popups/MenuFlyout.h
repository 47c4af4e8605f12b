#pragma once

#include "VorleQuib.Ui/Core/Event.h"

#include <QMenu>
#include <QObject>
#include <QPointF>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace VorleQuib {

class Element;
class MenuFlyout;

/// One entry of a menu: a command with its text (already looked up), an optional glyph and check mark, a
/// separator, or a sub-menu.
struct MenuItem {
    enum class Kind { Command, Separator, SubMenu };
    Kind Type = Kind::Command;
    QString Text;
    /// A code point of Glyphs; 0 for none.
    char16_t GlyphCode = 0;
    bool IsEnabled = true;
    /// Set for an entry that is toggled: shows a check mark when true.
    std::optional<bool> IsChecked;
    /// Runs after the menu has closed, on a later turn.
    std::function<void()> Action;
    std::shared_ptr<MenuFlyout> Items;

    MenuItem& Glyph(char16_t code)
    {
        GlyphCode = code;
        return *this;
    }
    MenuItem& Enabled(bool enabled)
    {
        IsEnabled = enabled;
        return *this;
    }
    MenuItem& Checked(bool checked)
    {
        IsChecked = checked;
        return *this;
    }
    MenuItem& OnClick(std::function<void()> action)
    {
        Action = std::move(action);
        return *this;
    }
};

/// A menu of commands shown at a point of an element or below it, drawn by the system's menu in the program's
/// dark look. It takes the keyboard while open and closes on Escape and on a press outside.
///
/// The chosen entry's action runs after the menu has closed, on a later turn, so that it may rebuild the
/// element that opened the menu, or destroy the menu itself. Only one menu is open at a time over a window:
/// showing one closes the other. The menu may be changed while closed and shown again; it never runs an action
/// after it was destroyed. UI thread only.
class MenuFlyout : public QObject {
    Q_OBJECT
public:
    explicit MenuFlyout(QObject* parent = nullptr);
    ~MenuFlyout() override;

    MenuItem& Add(QString text, std::function<void()> action = {});
    void AddSeparator();
    /// An entry that opens the returned menu.
    MenuFlyout& AddSubMenu(QString text);
    MenuItem& Insert(int index, QString text, std::function<void()> action = {});
    void InsertSeparator(int index);
    void RemoveAt(int index);
    void Clear();
    int Count() const { return int(items_.size()); }
    MenuItem& ItemAt(int index) { return *items_.at(std::size_t(index)); }

    /// Shows the menu with its top left corner at `point` in `target`'s coordinates (moved to stay on screen).
    /// Returns false when the target is not on screen.
    bool ShowAt(const Element& target, QPointF point);
    /// Shows the menu below `target`, left-aligned with it, or above it where the screen has no room below.
    bool ShowBelow(const Element& target);
    void Hide();
    bool IsOpen() const;

    /// The system's menu while it is open (tests and assistive code look into it).
    QMenu* NativeMenu() const { return session_ ? session_->Menu.data() : nullptr; }

    Event<> Opened;
    /// Raised on the turn after the menu disappeared, before the chosen action runs.
    Event<> Closed;

private:
    struct Session {
        QPointer<QMenu> Menu;
        QPointer<QWidget> Window;
        std::function<void()> Chosen;
        bool Finished = false;
    };

    bool Show(const Element& target, QPointF screenPoint, bool below, QRectF targetRect);
    void Fill(QMenu& menu, const std::shared_ptr<Session>& session) const;
    void Finish(const std::shared_ptr<Session>& session);

    std::vector<std::unique_ptr<MenuItem>> items_;
    std::shared_ptr<Session> session_;
};

} // namespace VorleQuib
