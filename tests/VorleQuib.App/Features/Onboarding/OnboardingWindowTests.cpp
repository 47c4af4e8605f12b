/*
 * Drives the onboarding window, its layout choice stages and the layout previews by raising taps
 * and keys straight on their elements. A test gets its settings store from a temporary folder, and
 * the window tests add a startup registration that refuses every change. Elements are looked up by
 * their localized name under a given root, and results are read back from the window, the store or
 * the captured log. Closing and deletion happen on later event turns, so the test that checks them
 * pumps events between its assertions.
 */
#include "VorleQuib.App/Features/Onboarding/LayoutChoiceStage.h"
#include "VorleQuib.App/Features/Onboarding/LayoutPreviewView.h"
#include "VorleQuib.App/Features/Onboarding/OnboardingWindow.h"
#include "VorleQuib.App/Features/Productivity/ProductivityUI.h"
#include "VorleQuib.App/Settings/Kit/MacSwitch.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Settings/GeneralSettings.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Platform/Startup/StartupRegistration.h"
#include "VorleQuib.Ui/Animation/FrameSource.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Shapes/Shape.h"
#include "support/Support.h"

#include <QPointer>

using namespace VorleQuib;

namespace {

/// Launch at login as a system that refuses every change, and that fails to read it when given why.
class RefusingStartup : public StartupRegistration {
public:
    // Without a text Read reports a plain "off"; with one, the same "off" carries an error. That
    // difference separates the refused case from the unreadable one.
    explicit RefusingStartup(QString readError = {}) : readError_(std::move(readError)) {}
    Reading Read() const override { return {.Enabled = false, .Error = readError_}; }
    bool SetEnabled(bool) override { return false; }
    QString LastError() const override { return "access is denied"; }
    void Refresh() override {}

private:
    QString readError_;
};

// Reads the store again on each call, so a check after a tap sees what that tap wrote.
GeneralSettings General(SettingsStore& store)
{
    return store.Get<GeneralSettings>("generalSettings");
}

// Throws instead of returning null, so a missing element fails the test with its name and callers
// can use the reference at once.
Element& Named(Element& root, const QString& name)
{
    Element* found = ProductivityUI::FindDescendant(root, name);
    if (!found)
        throw std::runtime_error("nothing named " + name.toStdString());
    return *found;
}

// Raises the event directly, so neither pointer input nor hit testing takes part.
void Tap(Element& element)
{
    TapArgs args;
    element.Tapped.Raise(args);
}

// Returns what the handlers left in Handled: false means that the window passed the key on.
bool PressKey(OnboardingWindow& window, int key)
{
    KeyArgs args;
    args.Key = key;
    window.Root().KeyDown.Raise(args);
    return args.Handled;
}

struct TourFixture {
    // Declared before Store because Store loads from this folder's path; members are destroyed in
    // reverse, so the store goes before its folder.
    TempFolder Folder;
    std::unique_ptr<SettingsStore> Store = SettingsStore::Load(Folder.Path("settings.json"));
};

} // namespace

TEST(OnboardingWindow, PagesMoveByButtonKeysAndSkipAndTheLastOneFinishesOnce)
{
    TourFixture fixture;
    // The window deletes itself on close, so the test holds it in a QPointer, which turns null
    // once the object is gone.
    QPointer<OnboardingWindow> window =
        new OnboardingWindow(*fixture.Store, std::make_shared<RefusingStartup>());
    window->setAttribute(Qt::WA_DeleteOnClose);
    int finished = 0;
    int closed = 0;
    window->Finished.Add([&] { ++finished; });
    window->Closed.Add([&] { ++closed; });

    EXPECT_EQ(window->Index(), 0);
    EXPECT_TRUE(window->BackButton().IsCollapsed());
    // The bottom margin changes with the page: 26 here, where the back button is collapsed, and 40
    // on page 1, where it shows.
    EXPECT_EQ(window->TextPanel().Margin().Bottom, 26);
    EXPECT_TRUE(PressKey(*window, Qt::Key_Left)) << "Left on the first page is still taken";
    EXPECT_EQ(window->Index(), 0);

    Tap(Named(*window->Content(), Strings::Get("OnboardingTakeTour")));
    EXPECT_EQ(window->Index(), 1);
    EXPECT_FALSE(window->BackButton().IsCollapsed());
    EXPECT_EQ(window->TextPanel().Margin().Bottom, 40);
    Tap(window->BackButton());
    EXPECT_EQ(window->Index(), 0);

    window->Go(OnboardingTour::LayoutChoiceIndex());
    EXPECT_EQ(window->Index(), 7);
    EXPECT_TRUE(window->StageHost().IsHitTestVisible());
    // Right and Return both advance one page: 7 to 8, then 8 to 9. The stage takes taps on choice
    // page 7 and no longer does on page 9.
    EXPECT_TRUE(PressKey(*window, Qt::Key_Right));
    EXPECT_TRUE(PressKey(*window, Qt::Key_Return));
    EXPECT_EQ(window->Index(), 9);
    EXPECT_FALSE(window->StageHost().IsHitTestVisible());

    window->Go(10);
    EXPECT_TRUE(window->BackButton().IsCollapsed());
    // The two ends differ: Left on page 0 is handled without moving, while Right on page 10 is not
    // handled at all.
    EXPECT_FALSE(PressKey(*window, Qt::Key_Right)) << "Right on the last page is left to others";
    EXPECT_EQ(window->Index(), 10);
    EXPECT_NO_THROW(Named(*window->Content(), Strings::Get("OnboardingStart")));

    // Escape finishes the tour. The Return after it is still handled but must not raise Finished
    // again, although the window is still open at that point.
    EXPECT_TRUE(PressKey(*window, Qt::Key_Escape));
    EXPECT_TRUE(PressKey(*window, Qt::Key_Return));
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(closed, 0) << "the window closes after the handler";
    RunPendingEvents();
    EXPECT_EQ(closed, 1);
    // The first turn closes the window and the deletion is itself deferred, so a second turn runs
    // before the pointer is checked.
    RunPendingEvents();
    EXPECT_FALSE(window);
}

TEST(OnboardingWindow, ARefusedLaunchAtLoginSetsTheSwitchBackAndSaysWhy)
{
    TourFixture fixture;
    OnboardingWindow window(*fixture.Store, std::make_shared<RefusingStartup>());
    window.Go(9);
    auto* toggle = dynamic_cast<MacSwitch*>(&Named(*window.Content(), Strings::Get("LaunchAtLogin")));
    ASSERT_TRUE(toggle);
    EXPECT_FALSE(toggle->IsOn());

    // Capture starts after the page is open, so the expected line can come only from the tap.
    LogCapture log;
    Tap(*toggle);
    EXPECT_FALSE(toggle->IsOn()) << "a switch left on would report a change that never happened";
    EXPECT_TRUE(log.Contains("onboarding: launch at login not changed: access is denied"))
        << log.Lines().join('\n');
}

TEST(OnboardingWindow, AnUnreadableLaunchAtLoginShowsTheSwitchOffAndSaysWhy)
{
    TourFixture fixture;
    OnboardingWindow window(*fixture.Store, std::make_shared<RefusingStartup>("the Run key cannot be opened"));
    // Started before page 9 opens, because opening that page is what reads the registration and
    // logs the error.
    LogCapture log;
    window.Go(9);
    auto* toggle = dynamic_cast<MacSwitch*>(&Named(*window.Content(), Strings::Get("LaunchAtLogin")));
    ASSERT_TRUE(toggle);
    EXPECT_FALSE(toggle->IsOn());
    EXPECT_TRUE(log.Contains("onboarding: launch at login unreadable: the Run key cannot be opened"))
        << log.Lines().join('\n');
}

TEST(OnboardingWindow, LeavingAChoicePageStopsItsPreviewsOnce)
{
    TourFixture fixture;
    auto window = std::make_unique<OnboardingWindow>(*fixture.Store, std::make_shared<RefusingStartup>());
    window->Go(7);
    std::vector<LayoutPreviewView*> previews;
    // Spelled out as std::function because the lambda calls itself by name, which a variable
    // declared auto cannot do in its own initializer.
    const std::function<void(Element&)> collect = [&](Element& element) {
        if (auto* preview = dynamic_cast<LayoutPreviewView*>(&element))
            previews.push_back(preview);
        for (Element* child : element.Children())
            collect(*child);
    };
    collect(window->StageHost());
    ASSERT_EQ(previews.size(), 2u);
    // The preview is still used after its page has been left, so it is held through Pinned rather
    // than by the bare pointer.
    const Pinned<LayoutPreviewView> kept(previews[0]);
    // Started by hand, so that the false after Go(8) comes from leaving the page and not from a
    // preview that was never running.
    previews[0]->Run(true);
    window->Go(8);
    EXPECT_FALSE(kept->IsRunning());
    kept->Run(true);
    EXPECT_FALSE(kept->IsRunning()) << "a stopped preview never runs again";
}

TEST(OnboardingWindow, PlacementKeepsTheDesignSizeUnlessTheWorkAreaIsSmaller)
{
    // Rectangles are left, top, right, bottom. At scale 1 the window is 820 by 680, centred: (1920
    // - 820) / 2 = 550 and (1040 - 680) / 2 = 180. At 1.25 it would be 1025 by 850, but the area
    // is only 728 high. The height drops to 684 and the width follows in proportion, 1025 * 684 /
    // 850, about 825, again centred at 270 and 22 from the area's corner.
    const struct {
        PixelRect area;
        double scale;
        PixelRect placed;
    } cases[] = {
        {{0, 0, 1920, 1040}, 1, {550, 180, 1370, 860}},
        {{100, 40, 1466, 768}, 1.25, {100 + 270, 40 + 22, 100 + 270 + 825, 40 + 22 + 684}},
    };
    for (const auto& [area, scale, placed] : cases)
        EXPECT_EQ(OnboardingWindow::Placement(area, scale), placed) << scale;
}

TEST(LayoutChoiceStage, ATapWritesOnlyANewChoiceAndMovesTheMark)
{
    TourFixture fixture;
    fixture.Store->Edit<GeneralSettings>(
        "generalSettings", [](GeneralSettings& general) { general.LayoutStyle = VorleLayoutStyle::Pill; });
    const LayoutChoiceStage::Built built = LayoutChoiceStage::BuildLayout(*fixture.Store);
    // The stage comes back as a raw pointer that the test has to free, so it is wrapped at once.
    const std::unique_ptr<Element> stage(built.Stage);
    Element& pill = Named(*stage, Strings::Get("PillLayoutPill"));
    Element& cutOut = Named(*stage, Strings::Get("Vorle"));
    EXPECT_EQ(pill.AccessibleValue(), "selected");
    EXPECT_EQ(cutOut.AccessibleValue(), "");
    EXPECT_EQ(pill.Parent()->Children().front(), &pill) << "the pill comes first";

    int writes = 0;
    // Connected after the edit that sets up the pill, so only writes caused by the taps are
    // counted.
    QObject::connect(fixture.Store.get(), &SettingsStore::Changed, [&] { ++writes; });
    LogCapture log;
    // Tapping the style already chosen neither writes nor logs.
    Tap(pill);
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(log.Count("onboarding: layout"), 0);

    Tap(cutOut);
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(General(*fixture.Store).LayoutStyle, VorleLayoutStyle::Vorle);
    EXPECT_TRUE(log.Contains("onboarding: layout Vorle"));
    EXPECT_EQ(cutOut.AccessibleValue(), "selected");
    EXPECT_EQ(pill.AccessibleValue(), "");
    // Called while the stage still exists; the unique_ptr frees it when the test returns.
    built.Stop();
}

TEST(LayoutChoiceStage, TheOpeningPageShowsTheStyleChosenBeforeAndWritesTheGesture)
{
    TourFixture fixture;
    // Hover set to false is what makes the click choice the selected one below.
    fixture.Store->Edit<GeneralSettings>("generalSettings", [](GeneralSettings& general) {
        general.LayoutStyle = VorleLayoutStyle::Vorle;
        general.AlwaysOpenVorleOnHover = false;
    });
    const LayoutChoiceStage::Built built = LayoutChoiceStage::BuildOpening(*fixture.Store);
    const std::unique_ptr<Element> stage(built.Stage);
    Element& click = Named(*stage, Strings::Get("OnboardingOpenClick"));
    Element& hover = Named(*stage, Strings::Get("OnboardingOpenHover"));
    EXPECT_EQ(click.AccessibleValue(), "selected");
    LogCapture log;
    Tap(hover);
    EXPECT_TRUE(General(*fixture.Store).AlwaysOpenVorleOnHover);
    EXPECT_TRUE(log.Contains("onboarding: open on Hover"));
    EXPECT_EQ(LayoutChoiceStage::Opening(*fixture.Store), LayoutPreviewOpening::Hover);
    built.Stop();
}

TEST(LayoutPreviewView, RunsOnFramesOnlyWhileLoadedAndShowsTheClickRing)
{
    // The handler count is shared by the whole process, so the test compares it with the value
    // before and not with 0.
    const int before = FrameSource::HandlerCount();
    LayoutPreviewView preview(VorleLayoutStyle::Pill, LayoutPreviewOpening::Click, false);
    EXPECT_DOUBLE_EQ(preview.ShapeElement().Height(), 18.425);
    preview.Run(true);
    // A second Run must not register a second frame handler, or one Stop would leave the other
    // behind.
    preview.Run(true);
    EXPECT_EQ(FrameSource::HandlerCount(), before + 1);

    // Steps at 60 frames a second, as the springs advance by a limited time per step. At 1.8 s the
    // preview is open with its click ring visible; by 2.05 s the ring has faded to 0.
    for (double t = 0; t <= 1.8; t += 1.0 / 60)
        preview.StepTo(t);
    EXPECT_EQ(preview.Phase(), LayoutPreviewPhase::Open);
    EXPECT_GT(preview.ClickRing().Opacity(), 0);
    for (double t = 1.8; t <= 2.05; t += 1.0 / 60)
        preview.StepTo(t);
    EXPECT_EQ(preview.ClickRing().Opacity(), 0);

    preview.Stop();
    EXPECT_EQ(FrameSource::HandlerCount(), before);
    // Stop is final: a later Run starts nothing.
    preview.Run(true);
    EXPECT_FALSE(preview.IsRunning());
}

TEST(LayoutPreviewView, ALongFrameGapMovesTheSpringsBy50MillisecondsOnly)
{
    LayoutPreviewView slow(VorleLayoutStyle::Vorle, LayoutPreviewOpening::Hover, false);
    // Closed straight to Open across the gap: the cut-out starts to open and is far from open.
    slow.StepTo(1.2);
    // The phase follows the clock and jumps at once, while the height follows the springs. Below
    // 40 shows that the shape did not jump along with the phase.
    EXPECT_EQ(slow.Phase(), LayoutPreviewPhase::Open);
    EXPECT_LT(slow.ShapeElement().Height(), 40);
    EXPECT_GT(slow.ShapeElement().Height(), 5);
}
