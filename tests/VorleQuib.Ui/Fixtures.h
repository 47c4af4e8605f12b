#pragma once

#include "VorleQuib.Ui/Core/ElementTree.h"
#include "VorleQuib.Ui/Layout/Grid.h"
#include "VorleQuib.Ui/Text/TextBlock.h"
#include "VorleQuib.Ui/TopLevel/ElementWindow.h"

#include "support/Support.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

namespace VorleQuib::Testing {

/// Every element of type T in the subtree, the root first, in the order of the tree.
template <class T>
std::vector<T*> Descendants(Element& root)
{
    std::vector<T*> found;
    if (auto* match = dynamic_cast<T*>(&root))
        found.push_back(match);
    for (Element* child : root.Children()) {
        const std::vector<T*> inner = Descendants<T>(*child);
        found.insert(found.end(), inner.begin(), inner.end());
    }
    return found;
}

/// The first text block of the subtree that shows exactly `text`.
inline TextBlock* WithText(Element& root, const QString& text)
{
    for (TextBlock* block : Descendants<TextBlock>(root))
        if (block->Text() == text)
            return block;
    return nullptr;
}

/// Neither the element nor any element that holds it is collapsed.
inline bool ShowsWithItsHolders(const Element& element)
{
    for (const Element* at = &element; at; at = at->Parent())
        if (at->IsCollapsed())
            return false;
    return true;
}

/// Makes `root` the root of `tree`, live without a window and laid out in a room of `size`.
inline void MakeLive(ElementTree& tree, Element& root, QSizeF size)
{
    tree.SetRoot(root);
    tree.SetAvailableSize(size);
    tree.SetLive(true);
}

/// A live tree without a window, laid out in a room of `size`; children of its Grid root fill the room unless
/// aligned.
struct Room {
    ElementTree Tree;
    Grid* Root;

    explicit Room(QSizeF size = {100, 100}) : Root(new Grid)
    {
        MakeLive(Tree, *Root, size);
        Tree.UpdateLayout();
    }
    void Layout() { Tree.UpdateLayout(); }
};

/// A shown window of `width` by `height` whose content is a Grid, with real input sent to its view.
struct Window {
    ElementWindow Shown;
    Grid& Root;

    Window(int width, int height) : Root(Shown.SetContent<Grid>())
    {
        Shown.resize(width, height);
        Shown.show();
        Shown.activateWindow();
        EXPECT_TRUE(WaitUntil([&] { return Root.ActualWidth() == width && Root.ActualHeight() == height; }));
    }

    QWidget& Viewport() { return *Shown.View().viewport(); }
    void Layout() { Shown.Tree().UpdateLayout(); }

    void Mouse(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, at, Viewport().mapToGlobal(at), button, buttons, {});
        QCoreApplication::sendEvent(&Viewport(), &event);
    }
    void Move(QPointF at, Qt::MouseButtons buttons = {})
    {
        Mouse(QEvent::MouseMove, at, Qt::NoButton, buttons);
    }
    void Press(QPointF at) { Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton); }
    void Release(QPointF at) { Mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); }
    void Click(QPointF at)
    {
        Move(at);
        Press(at);
        Release(at);
    }
    /// Notches of the wheel; positive turns it away from the user, which scrolls up.
    void Wheel(QPointF at, int notches, Qt::KeyboardModifiers modifiers = {})
    {
        QWheelEvent event(at, Viewport().mapToGlobal(at), QPoint(), QPoint(0, notches * 120), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&Viewport(), &event);
    }
    void Key(int key, const QString& text = {}, Qt::KeyboardModifiers modifiers = {})
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QCoreApplication::sendEvent(&Shown.View(), &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
        QCoreApplication::sendEvent(&Shown.View(), &release);
    }
    void Type(const QString& text)
    {
        for (QChar character : text)
            Key(character.isLetter() ? Qt::Key_A + (character.toLower().unicode() - 'a') : Qt::Key_unknown,
                QString(character));
    }
};

} // namespace VorleQuib::Testing
