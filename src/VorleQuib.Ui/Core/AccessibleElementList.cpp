/*
 * Polls the accessible tree of the visible top-level windows and writes it as text lines to a
 * file. A timer calls Write, which has Collect walk each window depth-first into one byte array,
 * with Escaped and RoleName supplying the text fields. The result is compared with the last one
 * written, so an unchanged screen causes no file access.
 */
#include "VorleQuib.Ui/Core/AccessibleElementList.h"

#include "VorleQuib.Core/Basics/Files.h"
#include "VorleQuib.Ui/Core/Element.h"

#include <QAccessible>
#include <QApplication>
#include <QWidget>
#include <QWindow>

namespace VorleQuib {
namespace {

QByteArray RoleName(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::Button: return "push button";
    case QAccessible::EditableText: return "text";
    case QAccessible::StaticText: return "label";
    case QAccessible::Window: return "frame";
    case QAccessible::CheckBox: return "check box";
    case QAccessible::Slider: return "slider";
    case QAccessible::MenuItem: return "menu item";
    case QAccessible::List: return "list";
    case QAccessible::ListItem: return "list item";
    case QAccessible::Link: return "link";
    case QAccessible::ProgressBar: return "progress bar";
    case QAccessible::Dialog: return "dialog";
    // A role without a name here still gives a usable field: the word "role" and the enum's
    // number.
    default: return "role " + QByteArray::number(int(role));
    }
}

/// A value on one line: backslash, tab and line break written as \\, \t and \n.
QByteArray Escaped(const QString& value)
{
    QByteArray escaped;
    // Going byte by byte cannot split a character: in UTF-8 the bytes of a multi-byte character
    // are all above the ASCII range. A carriage return is dropped, so a Windows line break comes
    // out as a single \n.
    for (const char c : value.toUtf8()) {
        if (c == '\\')
            escaped += "\\\\";
        else if (c == '\t')
            escaped += "\\t";
        else if (c == '\n')
            escaped += "\\n";
        else if (c != '\r')
            escaped += c;
    }
    return escaped;
}

void Collect(QAccessibleInterface* element, qreal scale, QByteArray& list, int depth)
{
    if (!element || !element->isValid() || depth > 64)
        return;
    // Inside an element that is only faded out, one that still takes input is on the screen; inside a hidden
    // one nothing is.
    const bool shown = !element->state().invisible;
    const auto* node = qobject_cast<const Element*>(element->object());
    if (!shown && !(node && node->isVisible()))
        return;
    if (const QString name = element->text(QAccessible::Name); shown && !name.isEmpty()) {
        const QRect box = element->rect();
        // Scaling turns Qt's device-independent pixels into device pixels: at scale 1.5 a left
        // edge of 101 becomes 151.5 and is written as 152.
        list += Escaped(name) + '\t' + RoleName(element->role()) + '\t' +
                QByteArray::number(qRound(box.x() * scale)) + '\t' +
                QByteArray::number(qRound(box.y() * scale)) + '\t' +
                QByteArray::number(qRound(box.width() * scale)) + '\t' +
                QByteArray::number(qRound(box.height() * scale)) + '\t' +
                Escaped(element->text(QAccessible::Value)) + '\n';
    }
    // Children are visited even when this element wrote no line, since an unnamed container may
    // hold named ones.
    for (int i = 0; i < element->childCount(); ++i)
        Collect(element->child(i), scale, list, depth + 1);
}

} // namespace

AccessibleElementList::AccessibleElementList(QObject* parent)
    : QObject(parent), path_(qEnvironmentVariable("VORLEQUIB_ACCESSIBLE_ELEMENTS"))
{
    // Without a path the timer never starts, so Write never runs.
    if (path_.isEmpty())
        return;
    connect(&timer_, &QTimer::timeout, this, [this] { Write(); });
    timer_.start(100);
}

void AccessibleElementList::Write()
{
    QByteArray list;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible())
            Collect(QAccessible::queryAccessibleInterface(window), window->devicePixelRatioF(), list, 0);
    // Both start out empty, so nothing is written until the first named element shows up.
    if (list == written_)
        return;
    written_ = list;
    Files::Replace(path_, list);
}

} // namespace VorleQuib
