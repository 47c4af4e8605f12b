/*
 * Builds a native QMenu from a list of entries, pops it up over the target's top-level window and
 * runs the chosen action once the menu is gone. Show creates a Session, Fill turns the entries
 * into Qt actions that store their choice in it, and Finish closes that session on a later event
 * loop turn. The session is shared with the queued callbacks, so one that runs late still refers
 * to the showing it belongs to. OpenMenus maps each window to the flyout shown over it, which is
 * how showing one hides another.
 */
#include "VorleQuib.Ui/Popups/MenuFlyout.h"

#include "VorleQuib.Core/Basics/Errors.h"
#include "VorleQuib.Ui/Core/Element.h"
#include "VorleQuib.Ui/Popups/PopupAnchor.h"
#include "VorleQuib.Ui/Popups/PopupStyle.h"
#include "VorleQuib.Ui/Text/Fonts.h"
#include "VorleQuib.Ui/Text/Glyphs.h"

#include <QGuiApplication>
#include <QHash>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace VorleQuib {
namespace {

/// The menu that is open over each window.
QHash<const QWidget*, QPointer<MenuFlyout>>& OpenMenus()
{
    // The QPointer values turn null when a flyout is destroyed. An entry is removed only by the
    // flyout it still names, because another one may have taken over the window meanwhile.
    static QHash<const QWidget*, QPointer<MenuFlyout>> menus;
    return menus;
}

QString Rgba(const QColor& color)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

QString StyleSheet()
{
    using namespace PopupStyle;
    // The arg calls fill the lowest remaining placeholder first, so their order must follow the
    // numbering: %1 and %2 are Surface and Edge, %3 the radius, %4 to %6 Text, Hover and
    // DisabledText. %2 colours both the border and the separators.
    return QStringLiteral(
               "QMenu { background-color: %1; border: 1px solid %2; border-radius: %3px; padding: 4px 0px;"
               " color: %4; }"
               "QMenu::item { padding: 6px 28px 6px 12px; margin: 0px 4px; border-radius: 4px;"
               " background-color: transparent; }"
               "QMenu::item:selected { background-color: %5; }"
               "QMenu::item:disabled { color: %6; }"
               "QMenu::separator { height: 1px; background-color: %2; margin: 4px 0px; }"
               "QMenu::icon { padding-left: 10px; }")
        .arg(Rgba(Surface), Rgba(Edge))
        .arg(Radius)
        .arg(Rgba(Text), Rgba(Hover), Rgba(DisabledText));
}

/// The glyph drawn sharp at the screen's scale.
QIcon GlyphIcon(char16_t code, const QColor& color)
{
    const QFont font = Fonts::Make(Fonts::IconFamily, 14);
    const double scale = qApp->devicePixelRatio();
    const int size = 16;
    // The pixmap holds physical pixels while painting uses logical ones: at a scale of 1.5 it is
    // 24 by 24 pixels, yet the glyph is still laid out in a 16 by 16 box.
    QPixmap pixmap(QSize(size, size) * scale);
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, QString(QChar(code)));
    painter.end();
    return QIcon(pixmap);
}

QMenu* NewMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    menu->setWindowFlags(menu->windowFlags() | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    // Without a translucent window, the area outside the style sheet's rounded corners would be
    // painted as opaque corners.
    menu->setAttribute(Qt::WA_TranslucentBackground);
    menu->setStyleSheet(StyleSheet());
    menu->setFont(Fonts::Make(Fonts::TextFamily, 13));
    // Qt would otherwise merge neighbouring separators and hide those at either end, so the menu
    // would not match the entry list.
    menu->setSeparatorsCollapsible(false);
    return menu;
}

} // namespace

MenuFlyout::MenuFlyout(QObject* parent) : QObject(parent) {}

// Ends an unfinished session at once, without raising Closed or running the chosen action. The
// native menu belongs to the window rather than to this object, so it has to be deleted here; its
// QPointer is null if the window already took it along.
MenuFlyout::~MenuFlyout()
{
    if (session_) {
        session_->Finished = true;
        if (session_->Window && OpenMenus().value(session_->Window) == this)
            OpenMenus().remove(session_->Window);
        OpenPopups::Note(session_->Window, session_.get(), false);
        delete session_->Menu.data();
    }
}

MenuItem& MenuFlyout::Add(QString text, std::function<void()> action)
{
    return Insert(Count(), std::move(text), std::move(action));
}

void MenuFlyout::AddSeparator()
{
    InsertSeparator(Count());
}

MenuFlyout& MenuFlyout::AddSubMenu(QString text)
{
    MenuItem& item = Add(std::move(text));
    item.Type = MenuItem::Kind::SubMenu;
    // The nested flyout is owned by its entry and serves only as a list of entries: Fill reads it,
    // but it gets no session of its own, so opening the sub-menu does not raise its Opened or
    // Closed.
    item.Items = std::make_shared<MenuFlyout>();
    return *item.Items;
}

// An index out of range is clamped: with three entries, -1 inserts at the front and 10 at the end.
// Entries are held by unique_ptr, so the returned reference survives later insertions, until that
// entry is removed.
MenuItem& MenuFlyout::Insert(int index, QString text, std::function<void()> action)
{
    auto item = std::make_unique<MenuItem>();
    item->Text = std::move(text);
    item->Action = std::move(action);
    index = std::clamp(index, 0, Count());
    return **items_.insert(items_.begin() + index, std::move(item));
}

void MenuFlyout::InsertSeparator(int index)
{
    Insert(index, {}).Type = MenuItem::Kind::Separator;
}

void MenuFlyout::RemoveAt(int index)
{
    if (index >= 0 && index < Count())
        items_.erase(items_.begin() + index);
}

void MenuFlyout::Clear()
{
    items_.clear();
}

bool MenuFlyout::IsOpen() const
{
    // The native menu is a child of the window and may be deleted with it, so the pointer is
    // checked before it is used.
    return session_ && session_->Menu && session_->Menu->isVisible();
}

void MenuFlyout::Hide()
{
    // Hiding only starts the closing: aboutToHide queues Finish, so Closed has not been raised yet
    // when this returns.
    if (IsOpen())
        session_->Menu->hide();
}

bool MenuFlyout::ShowAt(const Element& target, QPointF point)
{
    return Show(target, ScreenPoint(target, point), false, {});
}

bool MenuFlyout::ShowBelow(const Element& target)
{
    return Show(target, {}, true, ScreenRect(target));
}

// Copies the entries into `menu`, so later changes to them do not reach a menu that is already
// open. Sub-menus are filled recursively with the same session, so a choice at any depth lands in
// one Chosen. The handlers keep the session alive, while the session refers to the menu only
// through a QPointer, so neither owns the other in a circle.
void MenuFlyout::Fill(QMenu& menu, const std::shared_ptr<Session>& session) const
{
    for (const auto& item : items_) {
        switch (item->Type) {
        case MenuItem::Kind::Separator: menu.addSeparator(); break;
        case MenuItem::Kind::SubMenu: {
            QMenu* sub = NewMenu(&menu);
            sub->setTitle(item->Text);
            if (item->GlyphCode)
                sub->setIcon(GlyphIcon(item->GlyphCode, PopupStyle::Text));
            sub->setEnabled(item->IsEnabled);
            if (item->Items)
                item->Items->Fill(*sub, session);
            menu.addMenu(sub);
            break;
        }
        case MenuItem::Kind::Command: {
            QAction* action = menu.addAction(item->Text);
            action->setEnabled(item->IsEnabled);
            const QColor ink = item->IsEnabled ? PopupStyle::Text : PopupStyle::DisabledText;
            // This tests whether a state was set, not whether it is true. An entry set to false is
            // still checkable but has an empty icon, and GlyphCode is ignored in both cases.
            if (item->IsChecked) {
                // The check mark stands where a glyph would, so that toggled entries line up with the others.
                action->setCheckable(true);
                action->setChecked(*item->IsChecked);
                action->setIcon(*item->IsChecked ? GlyphIcon(Glyphs::CheckMark, ink) : QIcon());
            } else if (item->GlyphCode) {
                action->setIcon(GlyphIcon(item->GlyphCode, ink));
            }
            // The action is copied: the menu may be changed or destroyed before it runs.
            QObject::connect(action, &QAction::triggered, &menu,
                             [session, run = item->Action] { session->Chosen = run; });
            break;
        }
        }
    }
}

bool MenuFlyout::Show(const Element& target, QPointF screenPoint, bool below, QRectF targetRect)
{
    QWidget* window = WindowOf(target);
    if (!window || !window->isVisible())
        return false;
    // The other flyout's Finish runs after this one has registered itself, finds that the window
    // no longer maps to it, and leaves the new entry alone.
    if (MenuFlyout* other = OpenMenus().value(window); other && other != this)
        other->Hide();
    Hide();

    auto session = std::make_shared<Session>();
    session->Window = window;
    session->Menu = NewMenu(window);
    Fill(*session->Menu, session);
    session_ = session;

    QMenu* menu = session->Menu;
    // The session is captured by value because session_ may name a newer showing by the time the
    // callback runs. With `this` as context, the timer does not fire once the flyout is destroyed.
    QObject::connect(menu, &QMenu::aboutToHide, this, [this, session] {
        // Qt reports the chosen entry after it hid the menu: finish on the next turn, when both are known.
        QTimer::singleShot(0, this, [this, session] { Finish(session); });
    });
    // PlacePopup centres the menu, so one wider than its target is moved right to the target's
    // left edge. For a target at x 100, 40 wide, and a menu 200 wide, the centred x is 20 and
    // becomes 100. If the screen ended at 250, 100 + 200 would overshoot, and x goes back to 20.
    if (below) {
        const QSizeF size = menu->sizeHint();
        const QPointF at =
            PlacePopup(targetRect, size, PopupPlacement::Below, 4, AvailableScreenArea(targetRect.center()));
        screenPoint = QPointF(std::max(at.x(), targetRect.left()), at.y());
        if (screenPoint.x() + size.width() > AvailableScreenArea(targetRect.center()).right())
            screenPoint.setX(at.x());
    }
    OpenMenus()[window] = this;
    OpenPopups::Note(window, session.get(), true);
    // popup returns immediately instead of waiting for a choice, so Opened is raised while the
    // menu is showing.
    menu->popup(screenPoint.toPoint());
    Opened.Raise();
    return true;
}

void MenuFlyout::Finish(const std::shared_ptr<Session>& session)
{
    // A session is finished once, even if hiding was reported more than once.
    if (session->Finished)
        return;
    session->Finished = true;
    if (session->Window && OpenMenus().value(session->Window) == this)
        OpenMenus().remove(session->Window);
    OpenPopups::Note(session->Window, session.get(), false);
    if (session->Menu)
        session->Menu->deleteLater();
    // A Closed handler may destroy this flyout. The action is then dropped, and no member may be
    // touched afterwards.
    QPointer<MenuFlyout> alive(this);
    // Moving the action into a local keeps it alive while it runs, even if it destroys the flyout.
    const std::function<void()> chosen = std::exchange(session->Chosen, {});
    Guarded("ui: menu closed handler failed: ", [&] { Closed.Raise(); });
    if (chosen && alive)
        Guarded("ui: menu action failed: ", chosen);
    // The action may have shown the menu again, in which case session_ already names the new
    // session and must stay.
    if (alive && session_ == session)
        session_.reset();
}

} // namespace VorleQuib
