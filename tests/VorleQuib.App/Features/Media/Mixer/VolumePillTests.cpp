/*
 * Tests the volume pill by itself and the list that keeps one pill per application. The pill tests
 * raise wheel, pointer and tap events directly and compare the volumes handed to a callback. The
 * list tests run a real mixer over doubled sound sessions: a change goes from the double through a
 * read into the mixer's rows and on to the pills, and a double tap goes the other way. Reads and
 * writes finish later, so the tests wait before they check the result.
 */
#include "SessionsDouble.h"
#include "VorleQuib.App/Features/Media/Mixer/AppIcons.h"
#include "VorleQuib.App/Features/Media/Mixer/AppMixerService.h"
#include "VorleQuib.App/Features/Media/Mixer/VolumePill.h"
#include "VorleQuib.App/Features/Media/Mixer/VolumePillList.h"
#include "VorleQuib.App/Features/Media/Mixer/VolumeWidgetView.h"
#include "VorleQuib.Ui/Fixtures.h"
#include "VorleQuib.Ui/Text/TextBlock.h"
#include "support/Support.h"

#include <gtest/gtest.h>

using namespace VorleQuib;
using Testing::SessionsDouble;

namespace {

/// A 200 wide pill that notes each volume it hands on.
struct PillFixture {
    Testing::Room room{QSizeF(200, 30)};
    std::vector<double> changes;
    int resets = 0;
    VolumePill* pill = nullptr;

    // Without a reset the pill is given an empty function, and it then leaves double taps
    // unhandled.
    explicit PillFixture(bool resettable = true)
    {
        std::function<void()> reset;
        if (resettable)
            reset = [this] { ++resets; };
        // The callbacks hold a pointer to this fixture, so it must not be copied or moved while
        // the pill lives.
        pill = &room.Root->Add<VolumePill>(
            200.0, QStringLiteral("Player"), char32_t(0xE8B7),
            [this](double volume) { changes.push_back(volume); }, reset);
        room.Layout();
    }

    // When given, handled receives whether the pill took the event for itself.
    void Wheel(QPoint delta, Qt::KeyboardModifiers modifiers = {}, bool* handled = nullptr)
    {
        WheelArgs args;
        args.AngleDelta = delta;
        args.Modifiers = modifiers;
        pill->PointerWheel.Raise(args);
        if (handled)
            *handled = args.Handled;
    }
    // x may lie outside the 200 of the pill, to test a drag beyond its ends.
    void Pointer(Event<PointerArgs&>& event, double x)
    {
        PointerArgs args;
        args.Position = {x, 15};
        args.Button = Qt::LeftButton;
        event.Raise(args);
    }
};

} // namespace

TEST(VolumePill, DrawsItsFillAndPercentage)
{
    // The fill is the volume times 200, but at least 30 for any volume above 0: 0.004 would be 0.8
    // wide and is drawn as 30, though its text still rounds to 0%. 0.505 fills 101 and rounds up
    // to 51%.
    const struct {
        double volume;
        double fill;
        const char* text;
    } cases[] = {{0, 0, "0%"}, {0.004, 30, "0%"}, {0.5, 100, "50%"}, {0.505, 101, "51%"}, {1, 200, "100%"}};
    PillFixture f;
    for (const auto& [volume, fill, text] : cases) {
        f.pill->SetValue(volume);
        f.pill->Render();
        EXPECT_DOUBLE_EQ(f.pill->FillWidth(), fill) << volume;
        EXPECT_EQ(f.pill->PercentText(), text) << volume;
    }
}

TEST(VolumePill, AWheelStepsByFivePercentAndAPlainVerticalWheelScrolls)
{
    // A notch of 120 is one step, and the result lands on a multiple of 5%: 0.43 + 0.05 = 0.48
    // becomes 0.5, and 0.43 - 0.05 = 0.38 becomes 0.4. Two small deltas make 6 and change nothing;
    // a third makes 9 and passes 8.
    const struct {
        double from;
        std::vector<QPoint> deltas;
        Qt::KeyboardModifiers modifiers;
        double to;
    } cases[] = {
        {0.43, {{120, 0}}, {}, 0.5},
        {0.43, {{240, 0}}, {}, 0.55},
        {0.43, {{-120, 0}}, {}, 0.4},
        {0.43, {{0, 120}}, Qt::ShiftModifier, 0.5},
        {0.98, {{240, 0}}, {}, 1},
        // A touchpad's small deltas add up to a step at 8.
        {0.5, {{3, 0}, {3, 0}}, {}, 0.5},
        {0.5, {{3, 0}, {3, 0}, {3, 0}}, {}, 0.55},
    };
    for (const auto& [from, deltas, modifiers, to] : cases) {
        // A new pill for each case, so that small deltas left over from one do not count towards
        // the next.
        PillFixture f;
        f.pill->SetValue(from);
        for (const QPoint delta : deltas)
            f.Wheel(delta, modifiers);
        EXPECT_DOUBLE_EQ(f.pill->Value(), to) << from << " by " << deltas.size();
    }

    PillFixture f;
    f.pill->SetValue(0.5);
    // Starts as true, so the check below passes only if the event really came back unhandled.
    bool handled = true;
    f.Wheel({0, 120}, {}, &handled);
    EXPECT_FALSE(handled);
    EXPECT_TRUE(f.changes.empty());
}

TEST(VolumePill, ADragFollowsThePointerWithinTheEndsAndADoubleTapResets)
{
    PillFixture f;
    f.pill->SetValue(0.8);
    // The press alone already sets a volume, 50 / 200 = 0.25.
    f.Pointer(f.pill->PointerPressed, 50);
    EXPECT_TRUE(f.pill->IsDragging());
    f.Pointer(f.pill->PointerMoved, -40);
    // A read that brings an older volume in between does not move the pill under the finger.
    f.pill->SetValue(0.8);
    f.pill->Render();
    EXPECT_EQ(f.pill->PercentText(), "0%");
    f.Pointer(f.pill->PointerMoved, 260);
    f.Pointer(f.pill->PointerReleased, 260);
    // -40 is held at 0 and 260 at 1. The release at the place of the last move adds no fourth
    // entry.
    EXPECT_EQ(f.changes, (std::vector<double>{0.25, 0, 1}));
    EXPECT_FALSE(f.pill->IsDragging());
    EXPECT_EQ(f.pill->Value(), 1);

    TapArgs tap;
    f.pill->DoubleTapped.Raise(tap);
    EXPECT_TRUE(tap.Handled);
    EXPECT_EQ(f.resets, 1);

    PillFixture output(false);
    TapArgs outputTap;
    output.pill->DoubleTapped.Raise(outputTap);
    EXPECT_FALSE(outputTap.Handled);
}

namespace {

// The room is declared after the mixer and so destroyed before it, because the views in the room
// use the mixer.
struct ListFixture {
    std::shared_ptr<SessionsDouble> sessions = std::make_shared<SessionsDouble>();
    AppMixerService mixer{sessions};
    Testing::Room room{QSizeF(300, 400)};

    ListFixture()
    {
        // Every lookup comes back without an icon, so the pills do not depend on the programs of
        // the machine that runs the tests.
        AppIcons::Use({.ImagePath = [](std::int32_t, std::uint32_t* error) -> std::optional<QString> {
                           *error = 5;
                           return std::nullopt;
                       },
                       .ProcessesNamed = [](const QString&) { return std::vector<std::int32_t>{}; },
                       .ForExecutable = [](const QString&, int) -> std::optional<QImage> { return {}; },
                       .ForPackagedApp = [](const QString&, int) -> std::optional<QImage> { return {}; },
                       .WaitsAfterIcon = {},
                       .WaitsAfterNone = {}});
        sessions->SetOutput(0.5, false, "");
        sessions->SetProcess(100, {"Player", "Microsoft Player"});
        sessions->SetProcess(200, {"recorder", ""});
    }

    // Adding the view makes it a viewer of the mixer, which starts the reading. Sessions that the
    // first read should find must be set before this call.
    VolumeWidgetView& Widget(bool showOutput)
    {
        auto& widget = room.Root->Add<VolumeWidgetView>(mixer, 280.0, showOutput);
        room.Layout();
        return widget;
    }
    // A failed wait returns from this helper only; the calling test goes on.
    void Read()
    {
        mixer.Refresh();
        ASSERT_TRUE(WaitUntil([&] { return mixer.IsIdle(); }));
        room.Layout();
    }
    // Names come in the order of the children, so comparing them checks the order of the pills
    // too.
    static QStringList Names(const VolumePillList& list)
    {
        QStringList names;
        for (Element* child : list.Children())
            names << child->AccessibleName();
        return names;
    }
};

AudioSessionEntry Playing(std::int32_t processId, double volume = 1)
{
    return {.ProcessId = processId, .IsActive = true, .Volume = volume};
}

} // namespace

TEST(VolumePillList, KeepsOnePillPerApplicationInStepWithTheMixer)
{
    ListFixture f;
    f.sessions->SetSessions({Playing(100, 0.5)});
    VolumePillList& list = f.Widget(true).List();
    // No refresh is asked for here: showing the view is enough to bring the first read.
    ASSERT_TRUE(WaitUntil([&] { return list.Count() == 2; }));
    EXPECT_EQ(f.mixer.Viewers(), 1);
    // The output pill without a device name, then the application under its short name.
    EXPECT_EQ(ListFixture::Names(list), (QStringList{"Output", "Player"}));
    VolumePill* player = list.PillFor("player.exe");
    ASSERT_TRUE(player);
    // The pill's own name is shortened, while the tooltip keeps the full description.
    EXPECT_EQ(player->ToolTipText(), "Microsoft Player");
    EXPECT_EQ(player->PercentText(), "50%");

    // A read that changes a volume keeps the pill; a new application comes in below.
    f.sessions->SetSessions({Playing(100, 0.7), Playing(200)});
    f.Read();
    // Compares addresses: the pill itself must be kept, not replaced by one with the same name.
    EXPECT_EQ(list.PillFor("player.exe"), player);
    EXPECT_EQ(player->PercentText(), "70%");
    EXPECT_EQ(ListFixture::Names(list), (QStringList{"Output", "Player", "recorder"}));

    // Double-tapping the pill sets the application back to full volume.
    TapArgs tap;
    player->DoubleTapped.Raise(tap);
    EXPECT_EQ(player->PercentText(), "100%");
    // The pill shows the new volume at once, but the write may still be under way, so the session
    // is checked only when the mixer is idle.
    ASSERT_TRUE(WaitUntil([&] { return f.mixer.IsIdle(); }));
    EXPECT_EQ(f.sessions->Current().Sessions[0].Volume, 1);

    // A row that goes and comes back gets a new pill.
    f.sessions->SetSessions({Playing(200)});
    f.Read();
    // From here on the earlier pointer must not be used, as its pill has left the list.
    EXPECT_FALSE(list.PillFor("player.exe"));
    f.sessions->SetSessions({Playing(100), Playing(200)});
    f.Read();
    // Checks only that a pill is there; a new one could happen to get the old address, so
    // comparing pointers would prove nothing.
    EXPECT_TRUE(list.PillFor("player.exe"));
}

TEST(VolumePillList, ShowsTheEmptyViewWithoutApplicationsAndStopsReadingWhenUnloaded)
{
    ListFixture f;
    VolumeWidgetView& widget = f.Widget(false);
    VolumePillList& list = widget.List();
    ASSERT_TRUE(WaitUntil([&] { return f.mixer.HasSnapshot(); }));
    f.room.Layout();
    // With the output left out and no sessions, the one child is the empty view and not a pill.
    ASSERT_EQ(list.Count(), 1);
    EXPECT_FALSE(list.OutputPill());
    // The number of children is checked before the second is taken, so another structure fails the
    // assertion below instead of reading past the end.
    const auto* text = list.ChildAt(0)->Children().size() == 2
                           ? dynamic_cast<const TextBlock*>(list.ChildAt(0)->Children()[1])
                           : nullptr;
    ASSERT_TRUE(text);
    EXPECT_EQ(text->Text(), "Nothing is playing");

    // Removing the view must sign it off from the mixer at once; no events are run before the
    // count is checked.
    f.room.Root->Remove(widget);
    EXPECT_EQ(f.mixer.Viewers(), 0);
}
