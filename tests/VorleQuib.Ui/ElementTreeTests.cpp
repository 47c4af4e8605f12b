/*
 * Checks the element tree from end to end: lifetime, events, focus and keys, layout, accessibility
 * and repainting. The direct layout tests build a LiveTree and call UpdateLayout themselves, while
 * tests that need input, focus or the accessibility interfaces show a window and send it events.
 * Elements removed from a tree are destroyed on a later turn of the event loop, so several tests
 * run pending events or sweep before they look at what is left. Sizes and positions are worked out
 * by hand from the numbers given to each tree.
 */
#include "VorleQuib.Ui/Core/Accessibility.h"
#include "VorleQuib.Ui/Core/ElementTree.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Layout/Grid.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Text/TextBlock.h"
#include "VorleQuib.Ui/TopLevel/ElementWindow.h"

#include "VorleQuib.Ui/Fixtures.h"
#include "support/Support.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QGraphicsScene>
#include <QMouseEvent>
#include <QPainter>

#include <functional>
#include <optional>

namespace VorleQuib {
namespace {

/// Counts Loaded and Unloaded of one element.
struct LoadCounter {
    int Loaded = 0;
    int Unloaded = 0;

    // The handlers capture this, so the counter must stay in place for as long as the element can
    // still raise these events.
    void Watch(Element& element)
    {
        element.Loaded.Add([this] { ++Loaded; });
        element.Unloaded.Add([this] { ++Unloaded; });
    }
};

// Delivers a full click synchronously: when it returns, the handlers have run. The release names
// the left button as the one that changed but lists no button as held, as Qt does for a real one.
void Click(QWidget& target, QPointF at)
{
    const QPointF global = target.mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, {});
    QCoreApplication::sendEvent(&target, &release);
}

// A tree of 300 × 200 with a vertical stack as its root, already laid out once. The layout tests
// below count on the width of 300.
struct LiveTree {
    ElementTree Tree;
    StackPanel* Root;

    LiveTree() : Root(new StackPanel)
    {
        Testing::MakeLive(Tree, *Root, {300, 200});
        Tree.UpdateLayout();
    }
};

// The tap handler clears the list that holds the very row being tapped, so the row and the handler
// stored in it must outlive the call. The function is captured by reference so that each new row
// can rebuild the list again.
TEST(ElementTree, TapHandlerMayRebuildTheParentThatHoldsIt)
{
    ElementWindow window;
    auto& list = window.SetContent<StackPanel>();
    int taps = 0;
    std::function<void()> build = [&] {
        list.Clear();
        auto& row = list.Add<Border>().Height(30).Background(Qt::black).AccessibleName("row");
        row.OnTap([&] {
            ++taps;
            build();
        });
    };
    build();
    window.resize(200, 100);
    window.show();
    // The click needs real geometry: until the row is 30 px high, the point (20, 15) hits nothing.
    ASSERT_TRUE(WaitUntil([&] { return list.Count() == 1 && list.ChildAt(0)->ActualHeight() == 30; }));

    for (int round = 0; round < 3; ++round) {
        Click(*window.View().viewport(), QPointF(20, 15));
        // Lets the removed row be destroyed and its successor be laid out before the next click
        // arrives.
        RunPendingEvents();
    }
    EXPECT_EQ(taps, 3);
    EXPECT_EQ(list.Count(), 1);
}

TEST(ElementTree, LoadedAndUnloadedPairThroughSubtreesAndReparenting)
{
    LiveTree live;
    LoadCounter outer, inner;
    Pinned<StackPanel> held = MakePinned<StackPanel>();
    StackPanel& group = *held;
    auto& leaf = group.Add<Border>();
    // Watched while still outside any live tree, so that the very first load is counted too.
    outer.Watch(group);
    inner.Watch(leaf);
    EXPECT_EQ(outer.Loaded, 0) << "not in a live tree yet";
    live.Root->Insert(held);
    EXPECT_EQ(outer.Loaded, 1);
    EXPECT_EQ(inner.Loaded, 1);

    // Moving to another parent of the same live tree unloads and loads once each.
    auto& other = live.Root->Add<Grid>();
    other.Insert(group);
    EXPECT_EQ(outer.Loaded, 2);
    EXPECT_EQ(outer.Unloaded, 1);
    EXPECT_EQ(inner.Loaded, 2);
    EXPECT_EQ(inner.Unloaded, 1);

    // Out of the tree it stays unloaded and, pinned, alive; put back, it loads again.
    other.Remove(group);
    SweepDetachedElements();
    EXPECT_EQ(outer.Unloaded, 2);
    EXPECT_EQ(inner.Unloaded, 2);
    live.Root->Insert(group);
    EXPECT_EQ(outer.Loaded, 3);

    // Switching the tree off unloads what is in it without removing anything: the third load of
    // both elements gets its third unload.
    live.Tree.SetLive(false);
    EXPECT_EQ(outer.Loaded, outer.Unloaded);
    EXPECT_EQ(inner.Loaded, inner.Unloaded);
}

// Remove only detaches. A QPointer turns null when its object is destroyed, which shows that
// deletion waits for the event loop, passes over an element that has a parent again by then, and
// is held off by a pin until Reset gives it up.
TEST(ElementTree, DetachedElementsDieOnALaterTurnUnlessPutBackOrPinned)
{
    LiveTree live;
    QPointer<Element> dropped = &live.Root->Add<Border>();
    QPointer<Element> moved = &live.Root->Add<Border>();
    Pinned<Border> cached = MakePinned<Border>();

    live.Root->Remove(*dropped);
    live.Root->Remove(*moved);
    EXPECT_TRUE(dropped) << "still alive in the handler that removed it";
    live.Root->Insert(*moved);
    live.Root->Insert(cached);
    live.Root->Remove(*cached);
    RunPendingEvents();

    EXPECT_FALSE(dropped);
    EXPECT_TRUE(moved);
    EXPECT_TRUE(cached.Get());
    QPointer<Element> released = cached.Get();
    cached.Reset();
    RunPendingEvents();
    EXPECT_FALSE(released);
}

TEST(ElementTree, EventsSurviveUnsubscribingAndReentryWhileRaised)
{
    Event<int> event;
    std::vector<int> calls;
    // Declared before the first handler, which captures it and disconnects it before it has been
    // connected to a raise of its own.
    EventConnection second;
    event.Add([&](int value) {
        calls.push_back(value);
        second.Disconnect();
        if (value == 1)
            event.Raise(2);
    });
    second = event.Add([&](int value) { calls.push_back(100 + value); });
    // The first handler notes 1, cuts off the second and raises 2 from within, where it notes 2
    // and goes no deeper. The second handler was still connected when the raise began, yet it must
    // be called by neither, so no 101 or 102 appears.
    event.Raise(1);
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));

    // A handler that destroys the event's owner stops the raise without touching freed memory.
    auto owner = std::make_unique<Event<>>();
    int after = 0;
    // The first handler destroys the event together with the list of handlers being walked, so the
    // raise has to notice this and stop before the second.
    owner->Add([&] { owner.reset(); });
    owner->Add([&] { ++after; });
    owner->Raise();
    EXPECT_EQ(after, 0);

    // A handler tied to an owner dies with it.
    auto guard = std::make_unique<QObject>();
    int owned = 0;
    Event<> tied;
    tied.Add(*guard, [&] { ++owned; });
    tied.Raise();
    // The connection was made with the guard as its owner; once that is destroyed, the raise below
    // finds no handler to call.
    guard.reset();
    tied.Raise();
    EXPECT_EQ(owned, 1);
}

TEST(ElementTree, AnAncestorMayRefuseTheFocusBeforeItMoves)
{
    LiveTree live;
    auto& outer = live.Root->Add<StackPanel>();
    auto& first = live.Root->Add<Border>();
    auto& inner = outer.Add<Border>();
    first.SetFocusable(true);
    inner.SetFocusable(true);
    // The focus has to rest somewhere first, or a refused move would look the same as one that had
    // nothing to take away.
    ASSERT_TRUE(first.Focus());

    bool refuse = true;
    std::vector<Element*> sources;
    outer.GettingFocus.Add([&](FocusArgs& args) {
        sources.push_back(args.Source);
        // Set before anything changes hands, so a refusal leaves the old element focused and
        // raises no LostFocus on it.
        args.Cancel = refuse;
    });
    int lost = 0;
    first.LostFocus.Add([&] { ++lost; });

    inner.Focus();
    EXPECT_TRUE(first.HasKeyboardFocus());
    EXPECT_EQ(lost, 0);

    refuse = false;
    inner.Focus();
    EXPECT_TRUE(inner.HasKeyboardFocus());
    EXPECT_EQ(lost, 1);
    // The ancestor is asked on both attempts, and each time the source is the element that wants
    // the focus, not the ancestor itself.
    EXPECT_EQ(sources, (std::vector<Element*>{&inner, &inner}));
}

// Previews travel from outer to inner, and the plain event then travels back from inner to outer.
// Marking the preview as handled on the outer element ends the whole journey, so neither the inner
// preview nor any KeyUp follows.
TEST(ElementTree, KeyPreviewsRunFromTheRootDownBeforeTheFocusedElementAndAHandledOneStopsThere)
{
    Testing::Window window(200, 100);
    auto& outer = window.Root.Add<StackPanel>();
    auto& inner = outer.Add<Border>();
    inner.SetFocusable(true);
    ASSERT_TRUE(inner.Focus());

    QStringList seen;
    bool outerHandles = false;
    for (auto [element, name] : {std::pair<Element*, QString>{&outer, "outer"}, {&inner, "inner"}}) {
        // The name is captured by value, as the loop variable is gone by the time a key arrives;
        // the list and the flag live as long as the test and go by reference.
        element->PreviewKeyDown.Add([&seen, name](KeyArgs&) { seen << name + " preview down"; });
        element->PreviewKeyUp.Add([&, element, name](KeyArgs& args) {
            seen << name + " preview up";
            args.Handled = element == &outer && outerHandles;
        });
        element->KeyUp.Add([&seen, name](KeyArgs&) { seen << name + " up"; });
    }
    const auto send = [&](QEvent::Type type) {
        QKeyEvent event(type, Qt::Key_Shift, Qt::NoModifier);
        QCoreApplication::sendEvent(&window.Shown.View(), &event);
    };

    send(QEvent::KeyPress);
    send(QEvent::KeyRelease);
    EXPECT_EQ(seen, (QStringList{"outer preview down", "inner preview down", "outer preview up",
                                 "inner preview up", "inner up", "outer up"}));
    seen.clear();
    outerHandles = true;
    send(QEvent::KeyRelease);
    EXPECT_EQ(seen, QStringList{"outer preview up"}) << "the focused element never sees a key taken above it";
}

TEST(Layout, GridSharesRoomBetweenFixedAutoAndStarTracks)
{
    LiveTree live;
    auto& grid = live.Root->Add<Grid>().Columns({40, Auto, Star, Stars(2)}).ColumnSpacing(10).Height(20);
    grid.Add<Border>().Column(1).Width(30);
    auto& star = grid.Add<Border>().Column(2);
    auto& twoStars = grid.Add<Border>().Column(3);
    live.Tree.UpdateLayout();

    // 300 − 40 − 30 − 3 × 10 = 200 left for three shares.
    EXPECT_DOUBLE_EQ(star.ActualWidth(), 200.0 / 3);
    EXPECT_DOUBLE_EQ(twoStars.ActualWidth(), 400.0 / 3);
    EXPECT_DOUBLE_EQ(star.MapTo(&grid, {}).x(), 40 + 10 + 30 + 10);
}

/// Counts how often its content is measured.
class MeasureCounter : public Element {
public:
    int Measured = 0;

protected:
    QSizeF MeasureOverride(QSizeF) override
    {
        ++Measured;
        return {10, 10};
    }
};

// Six levels at three measurements each would reach the leaf 3^6 = 729 times. The limit of 2 holds
// for a tree of fixed height as well as for one in which every level hands its child an unbounded
// height.
TEST(Layout, NestedGridsMeasureAChildInAShareOnce)
{
    // Every level measuring each child in each of its passes made a card of nested grids cost 3^depth.
    for (const bool boundedHeight : {true, false}) {
        LiveTree live;
        Panel* parent = live.Root;
        for (int level = 0; level < 6; ++level) {
            auto& grid = parent->Add<Grid>().Columns({Auto, Star}).Rows({Star});
            if (boundedHeight && level == 0)
                grid.Height(100);
            grid.Add<Border>().Width(5);
            parent = &grid.Add<Grid>().Column(1);
            // A vertical stack offers its children unlimited height, so the star row of the next
            // grid has no fixed room to share out.
            if (!boundedHeight)
                parent = &parent->Add<StackPanel>();
        }
        auto& leaf = parent->Add<MeasureCounter>();
        live.Tree.UpdateLayout();
        EXPECT_LE(leaf.Measured, 2) << boundedHeight;
        // Each level's Auto column takes 5 from the width, which leaves 270 of the 300 for the
        // leaf.
        EXPECT_DOUBLE_EQ(leaf.ActualWidth(), 300 - 6 * 5) << boundedHeight;
    }
}

TEST(Layout, StackPanelAlignmentMarginsAndCollapse)
{
    LiveTree live;
    auto& row = live.Root->Add<StackPanel>(Horizontal).Spacing(6).Height(40);
    auto& a = row.Add<Border>().Width(20).Height(10).VAlign(VerticalAlignment::Center);
    auto& hidden = row.Add<Border>().Width(50);
    auto& b = row.Add<Border>().Width(20).Margin({-4, 0, 0, 0});
    hidden.SetCollapsed(true);
    live.Tree.UpdateLayout();

    // Centred in a row of 40, a child of 10 has 15 above it.
    EXPECT_DOUBLE_EQ(a.MapTo(&row, {}).y(), 15);
    // Collapsed children take no room and no gap; a negative margin lets a child overhang its slot.
    EXPECT_DOUBLE_EQ(b.MapTo(&row, {}).x(), 20 + 6 - 4);
    // The second child counts as 16, its width of 20 less the overhang of 4, which makes 42 in
    // all.
    EXPECT_DOUBLE_EQ(row.DesiredSize().width(), 20 + 6 + 16);
}

TEST(Layout, TextEndsWithAnEllipsisAtItsLineLimit)
{
    LiveTree live;
    auto& text = live.Root->Add<TextBlock>(QString("one two three four five six seven eight nine ten"))
                     .Size(13)
                     .Wrap()
                     .Trimmed()
                     .MaxLines(2)
                     .Width(80);
    live.Tree.UpdateLayout();
    EXPECT_TRUE(text.IsTrimmed());
    const double line = QFontMetricsF(text.Font()).height();
    EXPECT_DOUBLE_EQ(text.ActualHeight(), 2 * line);
    // Trimming affects the picture only; assistive tools still get the full text.
    EXPECT_EQ(text.AccessibleText(), text.Text());

    // A long entry on one line is cut to the longest start that fits beside the ellipsis.
    auto& single = live.Root->Add<TextBlock>(QString(5000, u'w') + "end").Size(13).Trimmed().Width(80);
    live.Tree.UpdateLayout();
    EXPECT_TRUE(single.IsTrimmed());
    EXPECT_LE(single.DesiredSize().width(), 80);
    // The lower bound catches a cut that gives away too much: less than two letters' width may
    // stay unused beside the ellipsis.
    EXPECT_GT(single.DesiredSize().width(), 80 - 2 * QFontMetricsF(single.Font()).horizontalAdvance(u'w'));
}

// The width of 60 has room for one of the three words, so each gets a line of its own, and three
// lines of 30 make 90.
TEST(Layout, ALineHeightGivesEveryLineThatHeightWithItsTextCentred)
{
    LiveTree live;
    auto& text = live.Root->Add<TextBlock>(QString("mmmm mmmm mmmm")).Size(14).Wrap().LineHeight(30).Width(60);
    text.VAlign(VerticalAlignment::Top);
    live.Tree.UpdateLayout();
    ASSERT_EQ(text.LineCount(), 3);
    EXPECT_DOUBLE_EQ(text.ActualHeight(), 90);

    // The ink of each line sits in the middle of its own 30 px band, so the bands' edges stay clear.
    QImage canvas(QSize(60, 90), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        // Painted straight onto a transparent canvas, without scene or ground, so any opaque pixel
        // is ink of the text.
        text.paint(&painter, nullptr, nullptr);
    }
    const auto inkIn = [&](int top, int bottom) {
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < canvas.width(); ++x)
                if (qAlpha(canvas.pixel(x, y)) > 40)
                    return true;
        return false;
    };
    for (int band = 0; band < 3; ++band) {
        // For the second band this means ink somewhere in rows 38 to 51, and none in 30 to 33 or
        // 56 to 59.
        EXPECT_TRUE(inkIn(band * 30 + 8, band * 30 + 22)) << band;
        EXPECT_FALSE(inkIn(band * 30, band * 30 + 4)) << band;
        EXPECT_FALSE(inkIn(band * 30 + 26, band * 30 + 30)) << band;
    }

    // Without one the font's own line height holds, as before.
    text.SetLineHeight(0);
    live.Tree.UpdateLayout();
    EXPECT_DOUBLE_EQ(text.ActualHeight(), 3 * QFontMetricsF(text.Font()).height());
}

TEST(Layout, WrappingTextGivenTheWidthItAskedForKeepsItsLines)
{
    // Centred, it is arranged exactly as wide as its widest line, which must not break that line anew.
    for (const QString& words :
         {QString("Press the keys of the new shortcut"), QString("Files you keep at hand")}) {
        // Several sizes are tried because the rounding of a measured width differs with the font
        // size, and a loss of a fraction of a pixel is enough to break the line.
        for (const double size : {11.0, 12.0, 13.0}) {
            LiveTree live;
            auto& column = live.Root->Add<StackPanel>().HAlign(HorizontalAlignment::Center);
            auto& text = column.Add<TextBlock>(words).Size(size).Wrap().MaxWidth(240).HAlign(
                HorizontalAlignment::Center);
            live.Tree.UpdateLayout();
            EXPECT_EQ(text.LineCount(), 1) << words << " at " << size;
            EXPECT_DOUBLE_EQ(text.ActualHeight(), QFontMetricsF(text.Font()).height());
        }
    }
}

TEST(Layout, WrappingTextStartsANewLineAtEachLineBreak)
{
    // A failure's reason goes on a line of its own under the sentence that names the failure.
    LiveTree live;
    auto& text = live.Root->Add<TextBlock>("The update didn't work.\nthe feed is not readable")
                     .Size(12)
                     .Wrap()
                     .Width(400);
    live.Tree.UpdateLayout();
    // The break in the text must start the second line by itself, as 400 px is far more than
    // either sentence needs.
    EXPECT_EQ(text.LineCount(), 2);
    EXPECT_DOUBLE_EQ(text.ActualHeight(), 2 * QFontMetricsF(text.Font()).height());
}

} // namespace
} // namespace VorleQuib

namespace VorleQuib {
namespace {

// Searches depth first and returns the first match, a parent before its children, or null when
// there is none or the node itself is null. Names therefore have to be unique within a test's
// window.
QAccessibleInterface* FindByName(QAccessibleInterface* node, const QString& name)
{
    if (!node)
        return nullptr;
    if (node->text(QAccessible::Name) == name)
        return node;
    for (int index = 0; index < node->childCount(); ++index) {
        if (QAccessibleInterface* found = FindByName(node->child(index), name))
            return found;
    }
    return nullptr;
}

TEST(Accessibility, ElementsReachTheSystemWithNameRoleAndScreenRectangle)
{
    ElementWindow window;
    auto& column = window.SetContent<StackPanel>();
    column.Add<TextBlock>(QString("Now playing")).Size(12);
    int presses = 0;
    column.Add<Border>()
        .Height(24)
        .Background(Qt::black)
        .AccessibleName("Play")
        .Role(AccessibleRole::Button)
        .OnTap([&] { ++presses; });
    window.resize(200, 100);
    window.show();
    // Before the first layout the elements have no rectangle to report, so the lookup waits for
    // it.
    ASSERT_TRUE(WaitUntil([&] { return column.ActualHeight() > 0; }));

    QAccessibleInterface* top = QAccessible::queryAccessibleInterface(&window);
    QAccessibleInterface* play = FindByName(top, "Play");
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->role(), QAccessible::Button);
    EXPECT_NE(FindByName(top, "Now playing"), nullptr) << "a text block is named by its text";
    // The accessibility interface reports global screen coordinates. The button starts below the
    // text block, so its y is taken from the tree, while its width is that of the window and its
    // height the 24 set above.
    const QRect expected(window.View().viewport()->mapToGlobal(QPoint(0, 0)) +
                             QPoint(0, qRound(column.ChildAt(1)->MapTo(nullptr, {}).y())),
                         QSize(200, 24));
    EXPECT_EQ(play->rect(), expected);
    // Pressing through the interface sends no mouse event, yet it must run the same tap handler.
    play->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(presses, 1);
}

TEST(Accessibility, EveryElementThatTakesAClickIsPressedFromThereOnceAsAClickIs)
{
    const QString press = QAccessibleActionInterface::pressAction();
    const struct {
        const char* name;
        AccessibleRole role;
        QString action;
        bool parentTakesTheTap;
    } cases[] = {
        {"a button", AccessibleRole::Button, press, false},
        {"a switch", AccessibleRole::CheckBox, QAccessibleActionInterface::toggleAction(), false},
        {"a link", AccessibleRole::Link, press, false},
        {"a card with a tap of its own and no role", AccessibleRole::None, press, false},
        {"a row whose list takes the tap", AccessibleRole::ListItem, press, true},
    };

    Testing::Window window(300, 300);
    auto& column = window.Root.Add<StackPanel>().VAlign(VerticalAlignment::Top);
    // One counter for each case, sized before any handler is added; every handler keeps its own
    // index into it.
    std::vector<int> clicks(std::size(cases));
    std::vector<Element*> elements;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // The padding keeps the holder larger than the element inside it, so a tap on the row
        // reaches the holder only by rising from its child.
        auto& holder = column.Add<Border>().Padding({10, 5, 10, 5});
        auto& element = holder.Set<Border>().Height(20).Background(Qt::black).AccessibleName(cases[i].name);
        element.SetAccessibleRole(cases[i].role);
        (cases[i].parentTakesTheTap ? static_cast<Element&>(holder) : element)
            .Tapped.Add([&clicks, i](TapArgs& args) {
                args.Handled = true;
                ++clicks[i];
            });
        elements.push_back(&element);
    }
    window.Layout();

    QAccessibleInterface* top = QAccessible::queryAccessibleInterface(&window.Shown);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& entry = cases[i];
        QAccessibleInterface* found = FindByName(top, entry.name);
        ASSERT_NE(found, nullptr) << entry.name;
        QAccessibleActionInterface* actions = found->actionInterface();
        ASSERT_NE(actions, nullptr) << entry.name << " cannot be pressed from there";
        // Exactly one action is offered, and its name follows the role: toggle for the check box,
        // press for the rest, even for a card with no role and for a row whose parent handles the
        // tap.
        EXPECT_EQ(actions->actionNames(), QStringList{entry.action}) << entry.name;
        actions->doAction(entry.action);
        // The count goes to 1 with the action and to 2 with the click; any handler run twice for a
        // single act would show up here.
        EXPECT_EQ(clicks[i], 1) << entry.name << ", pressed";
        window.Click(elements[i]->RootBounds().center());
        EXPECT_EQ(clicks[i], 2) << entry.name << ", clicked";
    }
}

TEST(Accessibility, ACardThatMayBeDraggedActsOnceOnAClickADropOrAPress)
{
    // As the row editor's cards: a move of its own measure along either axis picks the card up, which may come
    // before or after the system's distance that ends a tap; a release drops it, a click adds it.
    constexpr double PickUp = 12;
    Testing::Window window(200, 100);
    auto& card = window.Root.Add<Border>()
                     .Size(100, 40)
                     .Align(HorizontalAlignment::Left, VerticalAlignment::Top)
                     .Background(Qt::black)
                     .AccessibleName("Add the card")
                     .Role(AccessibleRole::Button);
    std::optional<QPointF> pressedAt;
    bool dragging = false;
    int drops = 0, clicks = 0;
    card.OnPointerPressed([&](PointerArgs& args) {
        pressedAt = args.Position;
        dragging = false;
        // With the pointer captured, moves and the release keep coming to the card even when they
        // happen outside it.
        card.CapturePointer();
        // Tells the window that the card itself decides when a press becomes a drag. Without it, a
        // wobble past the system's distance would end the tap although the card never picked
        // itself up.
        args.DecidesDrag = true;
        args.Handled = true;
    });
    card.OnPointerMoved([&](PointerArgs& args) {
        const QPointF moved = pressedAt ? args.Position - *pressedAt : QPointF();
        // StartsDrag is raised only on the move that crosses the limit, and that move is what
        // keeps the coming release from counting as a tap.
        if (pressedAt && !dragging && (std::abs(moved.x()) >= PickUp || std::abs(moved.y()) >= PickUp))
            dragging = args.StartsDrag = true;
    });
    card.OnPointerReleased([&](PointerArgs& args) {
        // The exchange forgets the press whether or not it became a drag, so moves after the
        // release can't start another one.
        if (std::exchange(pressedAt, std::nullopt) && dragging)
            ++drops;
        card.ReleasePointerCapture();
        args.Handled = true;
    });
    card.OnTap([&] { ++clicks; });
    window.Layout();

    window.Click({50, 20});
    EXPECT_EQ(clicks, 1);
    // A wobble past the system's distance (10 on Linux, 4 on Windows) but short of the card's own measure.
    window.Press({50, 20});
    // Nine pixels along each axis stay under the limit of 12 on both, so no drag begins and the
    // release is a click.
    window.Move({59, 29}, Qt::LeftButton);
    window.Release({59, 29});
    EXPECT_EQ(drops, 0);
    EXPECT_EQ(clicks, 2) << "a click that wobbled was neither a click nor a drop";
    window.Press({50, 20});
    // Thirteen pixels along one axis pass the limit, so this release is a drop and must not be a
    // click as well.
    window.Move({63, 20}, Qt::LeftButton);
    window.Release({63, 20});
    EXPECT_EQ(drops, 1);
    EXPECT_EQ(clicks, 2) << "the drop was taken for a click too";
    QAccessibleInterface* found =
        FindByName(QAccessible::queryAccessibleInterface(&window.Shown), "Add the card");
    ASSERT_NE(found, nullptr);
    // An action from the accessibility side has no pointer press before it, so it counts as a
    // click and leaves the drops alone.
    found->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicks, 3);
    EXPECT_EQ(drops, 1);
}

// Something partly visible is always shown. At an opacity of 0, its own or an ancestor's, an
// element still counts as shown if it takes taps, presses or the focus, isn't text, and neither it
// nor an ancestor refuses hits. Merely reacting to the pointer's entry isn't enough. Each case
// below changes one of these conditions.
TEST(Accessibility, AFadedOutElementIsOnTheScreenOnlyWhileItTakesInputThere)
{
    enum class Takes { Nothing, Hover, Tap, Press, Focus };
    const struct {
        const char* name;
        double cardOpacity;
        double ownOpacity;
        Takes takes;
        bool text;
        bool hits;
        bool cardHits;
        bool shown;
    } cases[] = {
        {"halfway through a fade", 0.5, 1, Takes::Nothing, true, true, true, true},
        {"faded-out text", 1, 0, Takes::Nothing, true, true, true, false},
        {"text of a faded-out card", 0, 1, Takes::Nothing, true, true, true, false},
        {"faded-out text that takes taps", 1, 0, Takes::Tap, true, true, true, false},
        {"a badge shown under the pointer", 1, 0, Takes::Tap, false, true, true, true},
        {"a drag handle shown under the pointer", 1, 0, Takes::Press, false, true, true, true},
        {"a faded-out box that takes the focus", 1, 0, Takes::Focus, false, true, true, true},
        {"a button of a faded-out card that takes hits", 0, 1, Takes::Tap, false, true, true, true},
        {"a faded-out button that refuses hits", 1, 0, Takes::Tap, false, false, true, false},
        {"a button of a parked view", 0, 1, Takes::Tap, false, true, false, false},
        {"a faded-out badge that only lights up", 1, 0, Takes::Hover, false, true, true, false},
        {"a faded-out badge that takes nothing", 1, 0, Takes::Nothing, false, true, true, false},
        {"a shown button", 1, 1, Takes::Tap, false, true, true, true},
    };

    ElementWindow window;
    auto& column = window.SetContent<StackPanel>();
    std::vector<Element*> elements;
    for (const auto& [name, cardOpacity, ownOpacity, takes, text, hits, cardHits, shown] : cases) {
        // The card carries the ancestor's part of each case, the element inside it the element's
        // own part.
        auto& card = column.Add<StackPanel>().Opacity(cardOpacity).HitTestVisible(cardHits);
        Element& element = text ? static_cast<Element&>(card.Add<TextBlock>(QString(name)).Size(12))
                                : card.Add<Border>().Height(10).Background(Qt::black).AccessibleName(name);
        element.SetOpacity(ownOpacity);
        element.SetHitTestVisible(hits);
        if (takes == Takes::Hover)
            element.PointerEntered.Add([](PointerArgs&) {});
        if (takes == Takes::Tap)
            element.Tapped.Add([](TapArgs&) {});
        if (takes == Takes::Press)
            element.PointerPressed.Add([](PointerArgs&) {});
        element.SetFocusable(takes == Takes::Focus);
        elements.push_back(&element);
    }
    window.resize(300, 400);
    window.show();
    ASSERT_TRUE(WaitUntil([&] { return column.ActualHeight() > 0; }));

    QAccessibleInterface* top = QAccessible::queryAccessibleInterface(&window);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& entry = cases[i];
        EXPECT_EQ(Accessibility::IsShown(*elements[i]), entry.shown) << entry.name;
        QAccessibleInterface* found = FindByName(top, entry.name);
        // An element that isn't shown keeps its place in the accessible tree; it is marked
        // invisible there and reports an empty rectangle.
        ASSERT_NE(found, nullptr) << entry.name;
        EXPECT_EQ(!found->state().invisible, entry.shown) << entry.name;
        EXPECT_EQ(!found->rect().isEmpty(), entry.shown) << entry.name;
    }

    // Collapsed, even a button that takes taps is gone.
    elements.back()->SetCollapsed(true);
    EXPECT_FALSE(Accessibility::IsShown(*elements.back()));
}

} // namespace
} // namespace VorleQuib

namespace VorleQuib {
namespace {

TEST(ElementTree, AChildMovedToTheEndIsDrawnOnTopOfItsSiblings)
{
    Testing::Room room;
    auto& first = room.Root->Add<Border>().Background(Qt::red);
    auto& second = room.Root->Add<Border>().Background(Qt::blue);
    auto& third = room.Root->Add<Border>().Background(Qt::green);
    // Inserting a child that is already there moves it to the end of the order, which makes it the
    // topmost: first, third, second from the top down.
    room.Root->Insert(first);
    room.Layout();
    // The scene lists the items at a point from the topmost down.
    const QList<QGraphicsItem*> stacked = room.Tree.Scene().items(QPointF(50, 50));
    ASSERT_GE(stacked.size(), 3);
    EXPECT_EQ(stacked[0], &first);
    EXPECT_EQ(stacked[1], &third);
    EXPECT_EQ(stacked[2], &second);
    EXPECT_EQ(room.Tree.HitTest({50, 50}), &first);
}

// Gathers the areas the scene reports as changed and compares their extent with the element that
// changed. Had the root been repainted, the area would be the full 400 × 300 = 120,000.
TEST(ElementTree, ALayoutPassRepaintsOnlyWhatChangedNotTheAncestorsItPassedThrough)
{
    Testing::Room room({400, 300});
    room.Root->Add<Border>().Background(Qt::black);
    auto& column =
        room.Root->Add<StackPanel>().HAlign(HorizontalAlignment::Left).VAlign(VerticalAlignment::Top);
    auto& text = column.Add<TextBlock>(QString("1")).Width(60).Height(20);
    auto& growing = column.Add<Border>().Width(30).Height(10).Background(Qt::red);

    QRectF repainted;
    QObject::connect(&room.Tree.Scene(), &QGraphicsScene::changed, [&](const QList<QRectF>& areas) {
        for (const QRectF& area : areas)
            repainted |= area;
    });
    const auto repaint = [&](const std::function<void()>& change) {
        repainted = {};
        change();
        room.Layout();
        // The scene emits its changed signal from the event loop, not during the change, so the
        // areas are complete only after this call.
        QCoreApplication::processEvents();
        return repainted;
    };
    // Without a view the scene reports the first change it sees with all its ancestors: settle that first.
    repaint([] {});
    repaint([&] { text.SetForeground(Qt::blue); });

    // New text repaints its own block; the stack and the root that only passed the change on stay as drawn.
    const QRectF afterText = repaint([&] { text.SetText("22"); });
    EXPECT_TRUE(afterText.contains(text.RootBounds())) << afterText.width() << " x " << afterText.height();
    // The block covers 1,200, and half as much again is allowed for the margins a repaint adds
    // around it.
    EXPECT_LE(afterText.width() * afterText.height(), 60 * 20 * 1.5);

    // A size change repaints the element that grew, not the room around it.
    const QRectF afterGrowth = repaint([&] { growing.Width(50); });
    EXPECT_TRUE(afterGrowth.contains(growing.RootBounds()));
    EXPECT_LT(afterGrowth.width() * afterGrowth.height(), 400 * 300 / 4.0);
}

} // namespace
} // namespace VorleQuib

namespace VorleQuib {
namespace {

TEST(ElementTree, ALayoutAskedForRunsAheadOfWorkPostedBefore)
{
    // The scene posts its handling of a changed item as the change begins, and that handling paints the view at
    // once: new elements that no layout has placed yet would be drawn piled up at their parent's corner.
    Testing::Window window(300, 120);
    auto& row = window.Root.Add<StackPanel>(Orientation::Horizontal).Spacing(11);
    row.Margin({12, 0, 0, 0});
    row.Add<Border>().Width(40).Height(40).Background(Qt::green);
    ASSERT_TRUE(WaitUntil([&] { return row.ActualWidth() > 0; }));
    // Clears out work queued by the first showing, so that the closure below is next in line when
    // the loop runs again.
    RunPendingEvents();

    std::optional<QPointF> seen;
    Border* added = nullptr;
    // Posted before the new element exists. Nothing queued runs until the wait below, by which
    // time the pointer is set. If the layout kept its place in the queue behind this closure, the
    // element would still be seen where it was created.
    QMetaObject::invokeMethod(
        &window.Shown, [&] { seen = added->MapTo(nullptr, {}); }, Qt::QueuedConnection);
    added = &row.Add<Border>().Width(30).Height(30).Background(Qt::blue);
    ASSERT_TRUE(WaitUntil([&] { return seen.has_value(); }));
    // The margin, the first element and the spacing add up to 63.
    EXPECT_EQ(seen->x(), 12 + 40 + 11);
}

} // namespace
} // namespace VorleQuib
