/*
 * Tests the mirror widget over FedCameras, along with its width rule, the camera picker and the
 * settings pane. The widget is followed through Mode(): a tap moves it to Starting at once, and
 * Live, NoCamera or Denied comes later, when the camera side has answered, so those are waited
 * for. Visibility drives it as well, since hiding gives the camera back. The picker and the pane
 * work on a SettingsStore in a temporary folder, and their tests read back what the controls have
 * stored there.
 */
#include "VorleQuib.App/Features/Mirror/FedCameras.h"
#include "VorleQuib.App/Features/Mirror/MirrorCameraPicker.h"
#include "VorleQuib.App/Features/Mirror/MirrorFeature.h"
#include "VorleQuib.App/Features/Mirror/MirrorWidget.h"
#include "VorleQuib.App/Settings/Kit/MacSwitch.h"
#include "VorleQuib.App/Settings/Kit/PopupButton.h"
#include "VorleQuib.App/Settings/Kit/Segmented.h"
#include "VorleQuib.App/Settings/SettingsContext.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Ui/Controls/Image.h"
#include "VorleQuib.Ui/Text/TextBlock.h"
#include "support/WidgetStage.h"

using namespace VorleQuib;
using namespace VorleQuib::Testing;

namespace {

// Raises the stage's event directly, without pointer input, so the widget's handler has run when
// this returns.
void Tap(MirrorWidget& widget)
{
    TapArgs args;
    args.Source = &widget.Stage();
    widget.Stage().Tapped.Raise(args);
}

QImage Frame()
{
    QImage frame(40, 30, QImage::Format_RGB32);
    frame.fill(Qt::green);
    return frame;
}

} // namespace

TEST(MirrorLayout, WidthIsTheColumnsOrThePictureWithItsAllowance)
{
    MirrorWidgetSettings classic;
    classic.Shape = MirrorShape::Classic;
    MirrorWidgetSettings wide;
    wide.Size.Width.Value = 5;
    // The call below passes 12 as the padding and 50 as the column width. A row of 90 gives a
    // picture of 90 * 4/3 = 120, plus 12 for First or Last and 24 for Single or Middle. Classic
    // takes 90 for the picture, so Last is 90 + 12 = 102. Five columns make 250, more than 120 +
    // 24 = 144, and the larger value wins.
    const struct {
        MirrorWidgetSettings Settings;
        double RowHeight;
        ArrayPosition Position;
        double Width;
    } cases[] = {
        {{}, 30, ArrayPosition::Single, 100}, // the two columns are wider than the picture
        {{}, 60, ArrayPosition::Single, 104}, // 4/3 of the row, and the padding on both sides
        {{}, 90, ArrayPosition::First, 132},  // the padding on one side
        {{}, 90, ArrayPosition::Middle, 144},   {classic, 90, ArrayPosition::Last, 102}, // a square picture
        {wide, 90, ArrayPosition::Single, 250},
    };
    for (const auto& test : cases)
        EXPECT_DOUBLE_EQ(MirrorLayout::Width(test.Settings, test.RowHeight, 12, test.Position, 50), test.Width)
            << test.RowHeight << " " << int(test.Position);
}

TEST(MirrorWidget, ATapShowsTheFlippedPictureAndHidingReleasesTheCamera)
{
    WidgetStage stage;
    auto cameras = std::make_shared<FedCameras>();
    auto& widget = stage.Add<MirrorWidget>(cameras);
    widget.OnVisibleChanged(true);
    EXPECT_EQ(widget.Mode(), MirrorMode::Off);
    EXPECT_EQ(cameras->Log.Opened, 0) << "no camera before a tap";
    // A scale of -1 mirrors the picture left to right; nothing is stored here, so this is the
    // default.
    EXPECT_DOUBLE_EQ(widget.Video().ScaleX(), -1);
    EXPECT_LE(widget.Video().Width(), 200);

    Tap(widget);
    EXPECT_EQ(widget.Mode(), MirrorMode::Starting);
    // Last can still be null while the mode is Starting, and the next line calls through it, so
    // the wait covers the capture as well as its preview.
    ASSERT_TRUE(WaitUntil([&] { return cameras->Last.load() && cameras->Log.Previews == 1; }));
    cameras->Last.load()->Frame(Frame());
    ASSERT_TRUE(WaitUntil([&] { return widget.Mode() == MirrorMode::Live; }));
    EXPECT_FALSE(widget.Video().IsCollapsed());
    EXPECT_TRUE(widget.Video().HasSource());

    // Checked without a wait: the camera is closed and the video collapsed by the time the call
    // returns.
    widget.OnVisibleChanged(false);
    EXPECT_EQ(widget.Mode(), MirrorMode::Off);
    EXPECT_EQ(cameras->Log.Closed, 1);
    EXPECT_TRUE(widget.Video().IsCollapsed());
}

TEST(MirrorWidget, ShowsWhyThereIsNoPictureAndWhatATapDoes)
{
    {
        WidgetStage stage;
        auto cameras = std::make_shared<FedCameras>();
        cameras->List.clear();
        auto& widget = stage.Add<MirrorWidget>(cameras);
        widget.OnVisibleChanged(true);
        Tap(widget);
        ASSERT_TRUE(WaitUntil([&] { return widget.Mode() == MirrorMode::NoCamera; }));
        Tap(widget);
        EXPECT_EQ(widget.Mode(), MirrorMode::Starting) << "try again lists the cameras anew";
    }
    {
        WidgetStage stage;
        auto cameras = std::make_shared<FedCameras>();
        cameras->Refuse = true;
        auto& widget = stage.Add<MirrorWidget>(cameras);
        widget.OnVisibleChanged(true);
        Tap(widget);
        ASSERT_TRUE(WaitUntil([&] { return widget.Mode() == MirrorMode::Denied; }));
        // The refusal is known before any open is tried, so there is no camera to give back.
        EXPECT_EQ(cameras->Log.Opened, 0);
        widget.OnVisibleChanged(false);
        // Hiding keeps Denied, whereas a live picture goes to Off when hidden. The reset comes
        // with the next showing.
        EXPECT_EQ(widget.Mode(), MirrorMode::Denied);
        widget.OnVisibleChanged(true);
        EXPECT_EQ(widget.Mode(), MirrorMode::Off);
    }
}

TEST(MirrorWidget, StartsInstantlyOnlyWithAccessAndClassicIsRound)
{
    WidgetStage stage;
    MirrorWidgetSettings settings;
    settings.StartInstantly = true;
    settings.Shape = MirrorShape::Classic;
    stage.Settings->Set(MirrorWidgetSettings::Key, settings);
    // The flip is stored under a key of its own, outside the MirrorWidgetSettings object, and so
    // needs a separate write.
    stage.Settings->SetValue(MirrorWidgetSettings::FlipKey, false);
    auto cameras = std::make_shared<FedCameras>();
    // StartInstantly is on, but without access already granted the widget stays Off until it is
    // tapped. The second widget below has the same settings and differs only in this flag.
    cameras->Granted = false;
    auto& refused = stage.Add<MirrorWidget>(cameras);
    refused.OnVisibleChanged(true);
    EXPECT_EQ(refused.Mode(), MirrorMode::Off);
    EXPECT_DOUBLE_EQ(refused.Video().ScaleX(), 1);
    const QPainterPath clip = refused.Stage().ClipPath();
    EXPECT_DOUBLE_EQ(clip.boundingRect().width(), 100);
    // In a circle 100 wide that starts at the origin, (2, 2) lies about 68 from the centre at (50,
    // 50), well beyond the radius of 50.
    EXPECT_FALSE(clip.contains(QPointF(2, 2))) << "the corner lies outside the circle";

    cameras->Granted = true;
    auto& granted = stage.Add<MirrorWidget>(cameras);
    granted.OnVisibleChanged(true);
    EXPECT_EQ(granted.Mode(), MirrorMode::Starting);
    // Quick hide and show again: one camera runs at the end, the abandoned start leaves nothing open.
    granted.OnVisibleChanged(false);
    granted.OnVisibleChanged(true);
    ASSERT_TRUE(WaitUntil([&] { return granted.Mode() == MirrorMode::Live; }));
    RunPendingEvents();
    // The difference is checked because the abandoned start may or may not have got as far as
    // opening a camera. With 1 open and 0 closed or 2 open and 1 closed, one is left running.
    EXPECT_EQ(cameras->Log.Opened - cameras->Log.Closed, 1);
}

TEST(MirrorCameraPicker, ShowsTheStoredCameraOrTheFirstAndListsAgain)
{
    const QTemporaryDir folder;
    const auto store = SettingsStore::Load(folder.filePath("settings.json"));
    store->SetValue(MirrorWidgetSettings::DeviceKey, QStringLiteral("cam-gone"));
    auto cameras = std::make_shared<FedCameras>();
    MirrorCameraPicker picker(*store, cameras);
    // Looks the child up anew at each call, because loading finishes later and a further Load
    // replaces the child. Null means that nothing has been put in yet.
    const auto shown = [&picker]() -> Element* {
        const auto children = picker.Children().front()->Children();
        return children.empty() ? nullptr : children.front();
    };
    ASSERT_TRUE(WaitUntil([&] { return shown() != nullptr; }));
    auto* choice = dynamic_cast<PopupButton*>(shown());
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->SelectedIndex(), 0) << "a camera that is gone falls back to the first";
    // Stands for picking the second entry. What is stored is the camera's id, not its index.
    choice->SelectionChanged.Raise(1);
    EXPECT_EQ(store->GetValue<QString>(MirrorWidgetSettings::DeviceKey, {}), "cam-b");

    // From here on only shown() is used: choice points at a control that the next load replaces.
    cameras->List.clear();
    picker.Load();
    ASSERT_TRUE(WaitUntil([&] { return dynamic_cast<TextBlock*>(shown()) != nullptr; }));
    EXPECT_EQ(dynamic_cast<TextBlock*>(shown())->Text(), Strings::Get("MirrorNoCamerasFound"));
}

TEST(MirrorFeature, TheSettingsPaneStoresEachOption)
{
    const QTemporaryDir folder;
    const auto store = SettingsStore::Load(folder.filePath("settings.json"));
    std::vector<Element*> added;
    MirrorFeature::BuildSettings(SettingsContext{*store},
                                 [&added](Element* element) { added.push_back(element); });
    ASSERT_EQ(added.size(), 1u);
    // The card was handed over as a bare pointer and has no parent here, so the test has to delete
    // it.
    std::unique_ptr<Element> card(added.front());
    std::vector<Segmented*> segments;
    std::vector<MacSwitch*> switches;
    // A std::function, because the lambda calls itself by name. It visits an element before its
    // children, so the vectors hold the controls in their order on the card.
    const std::function<void(Element&)> walk = [&](Element& element) {
        if (auto* segmented = dynamic_cast<Segmented*>(&element))
            segments.push_back(segmented);
        if (auto* toggle = dynamic_cast<MacSwitch*>(&element))
            switches.push_back(toggle);
        for (Element* child : element.Children())
            walk(*child);
    };
    walk(*card);
    ASSERT_EQ(segments.size(), 1u);
    ASSERT_EQ(switches.size(), 2u);
    segments.front()->SelectionChanged.Raise(1);
    // The order matters: the first switch writes FlipKey, the second StartInstantly.
    switches[0]->Toggled.Raise(false);
    switches[1]->Toggled.Raise(true);
    const auto settings = store->Get<MirrorWidgetSettings>(MirrorWidgetSettings::Key);
    EXPECT_EQ(settings.Shape, MirrorShape::Classic);
    EXPECT_TRUE(settings.StartInstantly);
    // The fallback is true, so false can only come from a stored value.
    EXPECT_FALSE(store->GetValue<bool>(MirrorWidgetSettings::FlipKey, true));
}
