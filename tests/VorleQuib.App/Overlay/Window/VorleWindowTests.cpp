/*
 * Drives a real VorleWindow on the first monitor through its controller and checks what it locks,
 * paints, cuts out, logs and takes clicks on. A test passes its callbacks to Start, which puts
 * them into the FeatureRegistry before it makes the window; the test then opens or closes a mode
 * and reads the result. Geometry follows a running motion, so tests wait until IsRendering() is
 * false before they compare settled shapes. The registry is reached through static calls and
 * outlives a test, which is why TearDown shuts the window down first and empties the registry
 * last.
 */
#include "VorleQuib.App/Diagnostics/SelfAnimationProbe.h"
#include "VorleQuib.App/Host/FeatureRegistry.h"
#include "VorleQuib.App/Overlay/IClosedLayer.h"
#include "VorleQuib.App/Overlay/IVorleMaterial.h"
#include "VorleQuib.App/Overlay/Window/VorleWindow.h"
#include "VorleQuib.Core/Basics/AppPaths.h"
#include "VorleQuib.Core/Basics/Files.h"
#include "VorleQuib.Core/Overlay/VorleController.h"
#include "VorleQuib.Core/Settings/GeneralSettings.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Ui/Layout/Grid.h"
#include "VorleQuib.Ui/Popups/Flyout.h"
#include "VorleQuib.Ui/TopLevel/ElementWindow.h"
#include "support/Support.h"

using namespace VorleQuib;

namespace {

// Turns a function into a feature module, so that each test can write its registrations inline.
class TestFeature final : public IFeatureModule {
public:
    explicit TestFeature(std::function<void(FeatureHost&)> registration)
        : registration_(std::move(registration))
    {
    }
    void Register(FeatureHost& host) override { registration_(host); }

private:
    std::function<void(FeatureHost&)> registration_;
};

/// A closed layer whose footprint the test sets.
class TestLayer final : public ElementOf<TestLayer, IClosedLayer> {
public:
    // Setting this directly tells no one; Show() also raises the event.
    ClosedFootprint Shown;
    bool Keyboard = false;
    // Makes Arrange throw, as a layer that fails during the window's set-up would.
    bool FailsToArrange = false;
    int Refreshes = 0;

    // Stores the footprint before raising the event, so that a listener which calls Footprint()
    // from its handler reads the new one.
    void Show(ClosedFootprint footprint)
    {
        Shown = footprint;
        FootprintChanged.Raise();
    }

    ClosedFootprint Footprint() const override { return Shown; }
    void SetIsland(bool) override {}
    void Arrange(double, double) override
    {
        if (FailsToArrange)
            throw std::runtime_error("no room");
    }
    void Refresh() override { ++Refreshes; }
    bool WantsKeyboard() const override { return Keyboard; }
    bool OwnsHover() const override { return false; }
    bool ClaimHover() override { return false; }
    bool PointerOverControl() const override { return false; }
    void SetHovered(bool) override {}
    bool ClaimsClick() const override { return false; }
    Element* BubbleView() const override { return nullptr; }
    void SetFullscreen(bool) override {}
};

// Fails at each frame it is asked for. The count lives in the test and is held by reference,
// because the material itself is handed over in a unique_ptr.
class FailingMaterial final : public IVorleMaterial {
public:
    explicit FailingMaterial(int& renders) : renders_(renders) {}
    VorleQuib::Element* Element() override { return nullptr; }
    void Render(const VorleMaterialFrame&) override
    {
        // Counted before the throw, so the number is that of attempts, not of successes.
        ++renders_;
        throw std::runtime_error("no glass here");
    }

private:
    int& renders_;
};

/// One overlay window on the first monitor, with the features the test registers.
class VorleWindowTest : public testing::Test {
protected:
    // Registry first, window second: the window is built with the test's features already
    // registered. Without an argument the module registers nothing, which gives a bare window.
    void Start(std::function<void(FeatureHost&)> registration = [](FeatureHost&) {})
    {
        const std::vector<FeatureModule> modules = {
            {"TestFeature", [registration] { return std::make_unique<TestFeature>(registration); }}};
        FeatureRegistry::Initialize(*settings_, modules);
        const auto monitors = Desktop::Monitors();
        // A fatal assertion in a helper leaves only the helper. Without a monitor the window stays
        // null and the test body would still go on.
        ASSERT_FALSE(monitors.empty());
        window_ = std::make_unique<VorleWindow>(
            monitors.front(), *settings_, [] {}, [] {});
    }

    /// With a widget panel of 460 x 150 whose view, once made, is left in `view`.
    void StartWithWidgets(Grid** view = nullptr)
    {
        // `view` is captured by value: it is the address of the test's own pointer, which is
        // filled only when Create runs. Until then the test's pointer stays null, so a test has to
        // wait for it.
        Start([view](FeatureHost& host) {
            host.Workspaces[VorleMode::Quib] = {
                .TitleKey = "Widgets",
                .Size =
                    [](const WorkspaceContext&) {
                        return Size2{460, 150};
                    },
                .Create =
                    [view](const WorkspaceContext&) {
                        auto* made = new Grid;
                        if (view)
                            *view = made;
                        return made;
                    },
            };
        });
    }

    void TearDown() override
    {
        // The window is null when a test never got through Start. Tests that shut it down
        // themselves get a second Shutdown here.
        if (window_)
            window_->Shutdown();
        window_.reset();
        // Drops the registrations, whose lambdas refer to locals of the test that has just ended,
        // before the next test begins.
        FeatureRegistry::Initialize(*settings_, {});
    }

    VorleController& Controller() { return window_->Controller(); }

    // The order of these members matters: the settings are loaded from a path in the folder, and
    // destruction runs backwards, so window, settings and folder go in that order.
    TempFolder folder_;
    std::unique_ptr<SettingsStore> settings_ = SettingsStore::Load(folder_.Path("settings.json"));
    std::unique_ptr<VorleWindow> window_;
};

} // namespace

// Follows two holds and the keep-open flag, each of which is a reason for the lock, through
// opening and closing. The lock has to end with the last reason, and closing has to drop all of
// them at once.
TEST_F(VorleWindowTest, HoldsLockOnlyAnOpenPanelAndClosingEndsThem)
{
    Start();
    auto early = window_->HoldOpen();
    EXPECT_FALSE(Controller().IsLocked()) << "a hold while closed waits for the panel to open";
    Controller().Open(VorleMode::Quib, false);
    EXPECT_TRUE(Controller().IsLocked());
    // This was the only reason for the lock, so the panel is free at once, while it is still open.
    early->Release();
    EXPECT_FALSE(Controller().IsLocked());

    // From here the lock has two reasons, keep open and then the `late` hold, and neither is taken
    // back before the panel closes.
    window_->SetKeepOpen(true);
    window_->ApplyLock();
    EXPECT_TRUE(Controller().IsLocked());
    auto late = window_->HoldOpen();
    Controller().Close();
    EXPECT_EQ(window_->HoldCount(), 0u);
    EXPECT_FALSE(Controller().IsLocked());
    // The close has already dropped this hold. Releasing it and destroying its handle afterwards
    // must neither fail nor leave a trace in the next opening.
    late->Release();
    late.reset();
    Controller().Open(VorleMode::Quib, false);
    EXPECT_FALSE(Controller().IsLocked()) << "closing cleared keep open, and the old hold is gone";
}

// The hold count goes 1, 1, 0. If the repeated `true` added a second hold, the single `false`
// would leave one behind and the panel would stay locked after the drag.
TEST_F(VorleWindowTest, DragHoldsThePanelAndTheSameValueChangesNothing)
{
    Start();
    Controller().Open(VorleMode::Quib, false);
    window_->SetDragInProgress(true);
    EXPECT_EQ(window_->HoldCount(), 1u);
    window_->SetDragInProgress(true);
    EXPECT_EQ(window_->HoldCount(), 1u);
    EXPECT_TRUE(Controller().IsLocked());
    window_->SetDragInProgress(false);
    EXPECT_EQ(window_->HoldCount(), 0u);
    EXPECT_FALSE(Controller().IsLocked());
}

TEST_F(VorleWindowTest, BackdropCoversTheDisplayOnceAndGivesItBack)
{
    Start();
    LogCapture log;
    // Pinned, because the test goes on asking both elements for their parent after the window has
    // taken them out of its tree.
    auto backdrop = MakePinned<Grid>();
    auto overlay = MakePinned<Grid>();
    window_->SetBackdrop(backdrop.Get(), overlay.Get());
    window_->SetBackdrop(backdrop.Get(), overlay.Get());
    EXPECT_EQ(log.Count(": backdrop over "), 1) << "the same pair again does nothing";
    // Both widths are in the display's pixels, so they compare without a scale.
    EXPECT_EQ(window_->Region().Shape().Width(), window_->Monitor().Bounds.Width());
    EXPECT_EQ(overlay->Parent(), backdrop->Parent());

    // Passing an overlay without a backdrop counts as removal, so both lose their parent.
    window_->SetBackdrop(nullptr, overlay.Get());
    EXPECT_EQ(log.Count(": backdrop removed"), 1);
    EXPECT_EQ(backdrop->Parent(), nullptr);
    EXPECT_EQ(overlay->Parent(), nullptr) << "no backdrop keeps no overlay";
    // Nothing is left to remove, so the count of log lines stays at 1.
    window_->SetBackdrop(nullptr, nullptr);
    EXPECT_EQ(log.Count(": backdrop removed"), 1);
}

TEST_F(VorleWindowTest, UnderABackdropTheShapeIsPaintedWholeAsItGrows)
{
    // The row editor asks for a larger panel once the backdrop covers the display; the black shape must
    // follow it there, not stay cut to the region the smaller panel had.
    Size2 size{460, 150};
    // `size` is captured by reference: changing the local later changes what the Size callback
    // answers at the next layout.
    Start([&size](FeatureHost& host) {
        host.Workspaces[VorleMode::Quib] = {
            .TitleKey = "Widgets",
            .Size = [&size](const WorkspaceContext&) { return size; },
            .Create = [](const WorkspaceContext&) { return new Grid; },
        };
    });
    window_->SetActivateOnOpen(false);
    Controller().Open(VorleMode::Quib, false);
    // Both conditions are needed: a window that has not drawn its first frame may not be rendering
    // either, but its region is still unset.
    ASSERT_TRUE(WaitUntil([&] { return !window_->Region().IsUnset() && !window_->IsRendering(); }));

    auto backdrop = MakePinned<Grid>();
    window_->SetBackdrop(backdrop.Get(), nullptr);
    // Bounds are pixels and a panel's size is in layout units. At a scale of 1.25, 1920 pixels are
    // 1536 units, and the panel then asks for 1336.
    const double displayWidth = window_->Monitor().Bounds.Width() / window_->Monitor().Scale;
    size = {displayWidth - 200, 400};
    // A new answer from the callback has no effect by itself; this makes the controller ask for
    // the size again and starts the motion.
    Controller().RefreshLayout();
    ASSERT_TRUE(WaitUntil([&] { return !window_->IsRendering(); }));

    const QImage picture = window_->NativeHost().grab().toImage();
    const double ratio = picture.devicePixelRatio();
    // Leads from layout units to pixels of the picture, which has a device pixel ratio of its own.
    // With a monitor scale of 1.5 and a ratio of 1, a point at 100 is read at pixel 150.
    const double scale = window_->Monitor().Scale * ratio;
    const Size2 shape = Controller().Target().Shape;
    const double top = Controller().Target().Top;
    const double centre = picture.width() / scale / 2;
    const struct {
        const char* where;
        // Taken near the edges of the larger shape, where paint still cut to the smaller region
        // would be missing. The distances of 30 and 60 units keep the points off the outline
        // itself.
        QPointF point;
    } inside[] = {
        {"near the bottom", {centre, top + shape.Height - 30}},
        {"near the left end", {centre - shape.Width / 2 + 60, top + shape.Height / 2}},
        {"near the right end", {centre + shape.Width / 2 - 60, top + shape.Height / 2}},
    };
    for (const auto& [where, point] : inside) {
        const QRgb pixel = picture.pixel(int(point.x() * scale), int(point.y() * scale));
        // Full opacity is checked apart from the colour, since a clear pixel also has zero for
        // red, green and blue and would pass as black.
        EXPECT_EQ(qAlpha(pixel), 255) << where;
        EXPECT_EQ(qRgb(qRed(pixel), qGreen(pixel), qBlue(pixel)), qRgb(0, 0, 0)) << where;
    }

    window_->SetBackdrop(nullptr, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return !window_->IsRendering(); }));
    EXPECT_EQ(qAlpha(window_->NativeHost().grab().toImage().pixel(1, 1)), 0)
        << "without the backdrop the window's corner is clear again";
}

// Checks the region in screen coordinates twice: closed, when it is narrower than the display, and
// under a backdrop, when it reaches the display's corner.
TEST_F(VorleWindowTest, TheInputRegionIsWhereTheWindowTakesClicksOnTheScreen)
{
    Start();
    const std::optional<QRegion> region = window_->InputRegion();
    ASSERT_TRUE(region);
    // The probe points start from the display's own Left and Top, because a monitor need not begin
    // at 0,0 of the desktop.
    const PixelRect display = window_->Monitor().Bounds;
    const PixelRect& shape = window_->Region().Shape();
    ASSERT_FALSE(shape.IsEmpty());
    // The window spans the display's width at its top, but a point near its left end is another program's.
    EXPECT_FALSE(region->contains(QPoint(display.Left + 4, display.Top + 4)));
    const QRect bounds = region->boundingRect();
    EXPECT_LT(bounds.width(), display.Width());
    EXPECT_TRUE(region->contains(bounds.center()));

    // Under a backdrop it takes the whole display.
    auto backdrop = MakePinned<Grid>();
    window_->SetBackdrop(backdrop.Get(), nullptr);
    EXPECT_TRUE(window_->InputRegion()->contains(QPoint(display.Left + 4, display.Top + 4)));
    window_->SetBackdrop(nullptr, nullptr);
}

TEST_F(VorleWindowTest, WorkAuditWatchesTheIslandContent)
{
    // The probe is reached through static calls, so it is reset before the test and again at its
    // end, to keep this window's content out of other tests.
    SelfAnimationProbe::Reset();
    Start();
    auto backdrop = MakePinned<Grid>();
    window_->SetBackdrop(backdrop.Get(), nullptr);
    // The backdrop is put in only to reach the island: the parent it is given is the element the
    // probe is expected to act on.
    Element* island = backdrop->Parent();
    ASSERT_NE(island, nullptr);

    const QString file = AppPaths::Data("experiment.txt");
    // The experiment is switched by the content of this file, which is looked at when Experiment()
    // is called. The first call finds "collapse" and hides the island; the second finds no file
    // and shows it again.
    Files::Replace(file, "collapse");
    SelfAnimationProbe::Experiment();
    EXPECT_TRUE(island->IsCollapsed()) << "the experiment switch reaches the window's content";
    QFile::remove(file);
    SelfAnimationProbe::Experiment();
    EXPECT_FALSE(island->IsCollapsed());
    window_->SetBackdrop(nullptr, nullptr);
    SelfAnimationProbe::Reset();
}

TEST_F(VorleWindowTest, ClosedLayerFootprintGivesClosedContentAndAHudClosesAnOpenPanelUnlessPreviewing)
{
    TestLayer* layer = nullptr;
    int removed = 0;
    Start([&](FeatureHost& host) {
        // The assignment both keeps the pointer for the test and returns the new layer to the
        // window.
        host.ClosedLayer = [&](IVorleHost&) { return layer = new TestLayer; };
        host.ClosedLayerRemoved = [&](IClosedLayer&) { ++removed; };
    });
    ASSERT_NE(layer, nullptr);
    EXPECT_FALSE(Controller().ClosedContent().has_value());

    // A bubble alone is no closed content.
    layer->Show({.Bubble = {.Width = 40, .Height = 30, .Gap = 8}});
    EXPECT_FALSE(Controller().ClosedContent().has_value());
    // The closed content takes its height from the footprint's Row, here 36.
    layer->Show({.Wing = 30, .Row = 36});
    ASSERT_TRUE(Controller().ClosedContent().has_value());
    EXPECT_DOUBLE_EQ(Controller().ClosedContent()->Height, 36);

    window_->BeginPreview();
    ASSERT_NE(Controller().Mode(), VorleMode::Closed);
    // Same wing and row as before, now marked as an indicator: this alone would close an open
    // panel, but the preview holds it open.
    layer->Show({.Wing = 30, .Row = 36, .IsHud = true});
    EXPECT_NE(Controller().Mode(), VorleMode::Closed) << "a preview stays open for the indicator";
    window_->EndPreview();
    // The wing is one wider than in the last footprint, so this is a change of footprint and not a
    // repeat of the one shown during the preview.
    layer->Show({.Wing = 31, .Row = 36, .IsHud = true});
    EXPECT_EQ(Controller().Mode(), VorleMode::Closed);

    window_->Shutdown();
    // The feature hears of the removal once, during Shutdown and not only when the window is
    // destroyed.
    EXPECT_EQ(removed, 1);
}

// Two features fail at different times, the layer when it is made and the material at its first
// frame. The window has to live on without either.
TEST_F(VorleWindowTest, FailingClosedLayerAndMaterialAreLoggedAndLeftOut)
{
    LogCapture log;
    int renders = 0;
    Start([&](FeatureHost& host) {
        host.ClosedLayer = [](IVorleHost&) -> IClosedLayer* { throw std::runtime_error("no activities"); };
        host.Material = [&](IVorleHost&) { return std::make_unique<FailingMaterial>(renders); };
    });
    EXPECT_TRUE(log.Contains("closed layer failed: no activities"));
    EXPECT_EQ(window_->ClosedLayer(), nullptr);

    // The material fails at its first frame and is never asked again.
    ASSERT_TRUE(WaitUntil([&] { return renders > 0; }));
    // Opening runs a whole motion of further frames. The count of renders still ends at 1, and so
    // does the count of log lines, so the material was dropped after its first failure.
    Controller().Open(VorleMode::Quib, false);
    ASSERT_TRUE(WaitUntil([&] { return !window_->IsRendering(); }));
    EXPECT_EQ(renders, 1);
    EXPECT_EQ(log.Count("vorle material render failed, material off: no glass here"), 1);
}

TEST_F(VorleWindowTest, AFeatureThatThrowsWhatIsNoExceptionClassIsLoggedNotThrownOn)
{
    LogCapture log;
    Start([&](FeatureHost& host) {
        host.ClosedLayer = [&](IVorleHost&) { return new TestLayer; };
        // An int is not derived from std::exception, so a handler for that class alone would let
        // it through; the log can then name no reason but "unknown failure".
        host.ClosedLayerRemoved = [](IClosedLayer&) { throw 42; };
    });
    ASSERT_NE(window_->ClosedLayer(), nullptr);
    EXPECT_NO_THROW(window_->Shutdown());
    EXPECT_TRUE(log.Contains("closed layer release failed: unknown failure"));
}

TEST_F(VorleWindowTest, AClosedLayerThatFailsWhileSettingUpIsHandedBackToItsFeature)
{
    // The feature keeps a list of its layers; a layer dropped without a word would stay on it after it is gone.
    LogCapture log;
    // Stands for the feature's own list. An entry goes in when a layer is made and must come out
    // through ClosedLayerRemoved, even though the window never got to use the layer.
    std::vector<IClosedLayer*> live;
    Start([&](FeatureHost& host) {
        host.ClosedLayer = [&](IVorleHost&) {
            auto* layer = new TestLayer;
            // Set before the layer is returned, so that the window's first Arrange already throws.
            layer->FailsToArrange = true;
            live.push_back(layer);
            return layer;
        };
        host.ClosedLayerRemoved = [&](IClosedLayer& layer) { std::erase(live, &layer); };
    });
    EXPECT_TRUE(log.Contains("closed layer failed: no room"));
    EXPECT_EQ(window_->ClosedLayer(), nullptr);
    EXPECT_TRUE(live.empty());
    // Detached elements are destroyed here, the dropped layer with them if it was waiting. The
    // Shutdown that follows must not reach for it again.
    SweepDetachedElements();
    window_->Shutdown();
    EXPECT_TRUE(live.empty());
}

TEST_F(VorleWindowTest, OnlyTheRegionCarriesPaintSoThatClicksBesideTheShapePassEverywhere)
{
    // Where the system takes the clickable area from the pixels (a layered window under Wine on X11), a trace
    // of colour outside the region would take clicks meant for the programs below. Within the region the
    // trace makes even the hidden pill's trigger strip touchable.
    settings_->Update<GeneralSettings>(QStringLiteral("generalSettings"), [](GeneralSettings settings) {
        settings.LayoutStyle = VorleLayoutStyle::Pill;
        return settings;
    });
    StartWithWidgets();
    window_->SetActivateOnOpen(false);
    // Compares paint and region in both directions: a painted pixel outside is an error, and so is
    // a clear one inside.
    const auto paintedOnlyInTheRegion = [&](const char* state) {
        const QImage picture = window_->NativeHost().grab().toImage();
        const double ratio = picture.devicePixelRatio();
        const RegionCache& region = window_->Region();
        const PixelRect rects[] = {region.Shape(), region.Dock(), region.Bubble()};
        int inside = 0, wrong = 0;
        // Looks at every fourth pixel both ways, one in sixteen, which keeps a picture as wide as
        // the display quick to walk.
        for (int y = 0; y < picture.height(); y += 4) {
            for (int x = 0; x < picture.width(); x += 4) {
                // Takes a pixel of the picture back to the region's coordinates. With a ratio of
                // 2, x = 9 becomes 4.5 and is cut to 4.
                const PixelPoint pixel{std::int32_t(x / ratio), std::int32_t(y / ratio)};
                const bool inRegion =
                    std::ranges::any_of(rects, [&](const PixelRect& rect) { return rect.Contains(pixel); });
                const bool painted = qAlpha(picture.pixel(x, y)) > 0;
                inside += inRegion;
                // `wrong` rises at each mismatch, but only the first is reported with its place,
                // so a shifted shape does not flood the output.
                if (painted != inRegion && wrong++ == 0)
                    ADD_FAILURE() << state << ": " << (painted ? "paint outside" : "no paint inside")
                                  << " the region at " << x << "," << y;
            }
        }
        EXPECT_EQ(wrong, 0) << state;
        // An empty region over an empty picture would agree everywhere; this makes sure that
        // something was compared.
        EXPECT_GT(inside, 0) << state;
    };

    ASSERT_TRUE(WaitUntil([&] { return !window_->Region().IsUnset() && !window_->IsRendering(); }));
    // The hidden pill is the hard case named above, so the test insists on being in it before it
    // looks at pixels.
    ASSERT_TRUE(Controller().Target().Trigger) << "the idle pill hides above the edge";
    paintedOnlyInTheRegion("hidden pill");

    Controller().Open(VorleMode::Quib, false);
    ASSERT_TRUE(WaitUntil([&] { return !window_->IsRendering(); }));
    ASSERT_FALSE(window_->Region().Dock().IsEmpty()) << "the open panel has its dock below it";
    paintedOnlyInTheRegion("open panel");
}

TEST_F(VorleWindowTest, WithoutACompositorTheWindowIsCutToWhatEachFrameDraws)
{
    // A click where the closing panel has just left reaches the program underneath before the motion has
    // settled; and the cut-out is never the previous frame's, which would clip a growing shape.
    StartWithWidgets();
    window_->SetActivateOnOpen(false);
    ASSERT_TRUE(WaitUntil([&] { return !window_->Region().IsUnset() && !window_->IsRendering(); }));
    const QRect closed = window_->CutOut().boundingRect();
    ASSERT_FALSE(closed.isEmpty());

    Controller().Open(VorleMode::Quib, false);
    ASSERT_TRUE(WaitUntil([&] { return !window_->IsRendering(); }));
    const QRect open = window_->CutOut().boundingRect();
    EXPECT_GT(open.width(), closed.width() + 100);
    // QRect::bottom() is the last row inside the rectangle (top 0 and height 10 give 9), so this
    // point belongs to the cut-out and can be asked of the region as it is.
    const PixelPoint bottomCentre{open.center().x(), open.bottom()};
    EXPECT_TRUE(window_->Region().Shape().Contains(bottomCentre) ||
                window_->Region().Dock().Contains(bottomCentre))
        << "the cut-out lies within the region";

    Controller().Close();
    // Counts the looks at which frames were still running and the cut-out was already more than 40
    // narrower than the open panel. With a cut-out that changes only at rest it would stay 0.
    int narrowedWhileMoving = 0;
    ASSERT_TRUE(WaitUntil([&] {
        if (!window_->IsRendering())
            return true;
        narrowedWhileMoving += window_->CutOut().boundingRect().width() < open.width() - 40;
        return false;
    }));
    EXPECT_GT(narrowedWhileMoving, 0) << "the cut-out waited for the motion to settle";
    // Back to exactly the first rectangle: nothing of the open panel's width is left over.
    EXPECT_EQ(window_->CutOut().boundingRect(), closed);
}

TEST_F(VorleWindowTest, APopUpOverAnotherKeepsThePanelInAMenuUntilTheLastCloses)
{
    Grid* view = nullptr;
    StartWithWidgets(&view);
    window_->SetActivateOnOpen(false);
    Controller().Open(VorleMode::Quib, false);
    // `view` is null until Create has run, so it is tested first; the pop-ups also need it loaded,
    // since they are placed relative to it.
    ASSERT_TRUE(WaitUntil([&] { return view && view->IsLoaded() && !window_->IsRendering(); }));

    Flyout first, second;
    for (Flyout* flyout : {&first, &second}) {
        Grid& content = flyout->SetContent<Grid>();
        content.SetWidth(80);
        content.SetHeight(40);
        // Only Hide() may close these, so that opening the second or a click elsewhere cannot
        // dismiss the first.
        flyout->SetLightDismiss(false);
    }
    window_->ShowFlyout(first, *view, QPointF(10, 10));
    window_->ShowFlyout(second, *view, QPointF(40, 40));
    ASSERT_TRUE(first.IsOpen() && second.IsOpen());

    second.Hide();
    ASSERT_TRUE(WaitUntil([&] { return !second.IsOpen(); }));
    // Lets the clean-up of the closed pop-up finish before the menu state is read, since this is
    // where a wrong end of the menu would show.
    SweepDetachedElements();
    ASSERT_TRUE(first.IsOpen());
    EXPECT_TRUE(window_->IsMenuOpen()) << "the first pop-up is still open";
    first.Hide();
    ASSERT_TRUE(WaitUntil([&] { return !window_->IsMenuOpen(); }));
}

TEST_F(VorleWindowTest, MotionRunsFramesOnlyUntilItSettlesAndLogsOneLine)
{
    Start();
    // Whether the panel gets the foreground is the window manager's; here it opens without it.
    window_->SetActivateOnOpen(false);
    LogCapture log;
    // The capture is already running while the window comes to rest, so the count of one below
    // also says that this first settling wrote no line.
    ASSERT_TRUE(WaitUntil([&] { return !window_->IsRendering(); }));
    Controller().Open(VorleMode::Quib, false);
    // Read straight after Open, with no wait between: the frames start within the call.
    EXPECT_TRUE(window_->IsRendering());
    EXPECT_TRUE(window_->IsPolling()) << "the poll runs while the panel is open";
    // The line is written at the end of the motion, so its arrival serves as the sign that the
    // panel has settled.
    ASSERT_TRUE(WaitUntil([&] { return log.Contains(" to Quib: "); })) << log.Lines().join("\n");
    EXPECT_FALSE(window_->IsRendering());
    EXPECT_EQ(log.Count("motion "), 1) << "one line for the whole motion";

    Controller().Close();
    ASSERT_TRUE(WaitUntil([&] { return log.Contains(" to closed: "); })) << log.Lines().join("\n");
    EXPECT_EQ(log.Count("motion "), 2);
    // Idle and closed: no frames and no poll.
    ASSERT_TRUE(WaitUntil([&] { return !window_->IsPolling(); }));
    EXPECT_FALSE(FrameSource::IsTicking());
}

TEST_F(VorleWindowTest, TallWorkspaceGrowsTheWindowAtOnceAndItShrinksOnlyOnceTheCloseHasSettled)
{
    Start([](FeatureHost& host) {
        host.Workspaces[VorleMode::Terminal] = {
            .TitleKey = "Terminal",
            .Size =
                [](const WorkspaceContext&) {
                    return Size2{820, 452};
                },
            .Create = [](const WorkspaceContext&) { return new Grid; },
        };
    });
    window_->SetActivateOnOpen(false);
    LogCapture log;
    // The height the program gives the window, which is what must cover the region. The native window follows
    // it once the window manager has applied it, and may first be told the old height again (seen on a busy
    // machine: 496 just after growing to 586, then 586).
    const auto given = [&] { return int(std::ceil(window_->WindowHeight())); };
    const QWidget& native = window_->NativeHost();
    // Waits for the native height, which the window manager sets in its own time; the height from
    // given() is compared at once.
    const auto follows = [&](int height) { return WaitUntil([&] { return native.height() == height; }); };
    EXPECT_EQ(given(), int(VorleWindow::MinimumHeight));
    EXPECT_TRUE(follows(given()));
    // The window spans its display's width at the display's top edge.
    const PixelRect display = window_->Monitor().Bounds;
    const double scale = native.devicePixelRatioF();
    // The native geometry is in device-independent units and Bounds in pixels: a display 3840
    // pixels wide with a ratio of 2 gives 1920.
    EXPECT_EQ(native.geometry().topLeft(), QPoint(qRound(display.Left / scale), qRound(display.Top / scale)));
    EXPECT_EQ(native.width(), qRound(display.Width() / scale));

    // The large terminal's shape and dock reach below the minimum height, and further while the spring
    // overshoots: the window covers all that the region takes in, from the first frame on.
    Controller().Open(VorleMode::Terminal, false);
    // Read before any frame has run, so the window must have grown within Open itself.
    const int grown = given();
    EXPECT_GT(grown, int(VorleWindow::MinimumHeight));
    int clipped = 0;
    // The check sits in the wait's condition, so it is repeated at each look while the spring
    // moves, not just at the end.
    ASSERT_TRUE(WaitUntil([&] {
        const RegionCache& region = window_->Region();
        const double bottom =
            std::max(region.Shape().Bottom, region.Dock().Bottom) / native.devicePixelRatioF();
        // Only the first shortfall is reported; the counter serves no other purpose.
        if (window_->WindowHeight() < bottom && clipped++ == 0)
            ADD_FAILURE() << "the window is " << window_->WindowHeight() << " high, the shape reaches "
                          << bottom;
        return log.Contains(" to Terminal: ");
    })) << log.Lines().join("\n");
    const int open = given();
    EXPECT_LT(open, grown) << "the room for the overshoot goes once the motion has settled";
    EXPECT_GT(open, int(VorleWindow::MinimumHeight));
    EXPECT_TRUE(follows(open)) << native.height();

    Controller().Close();
    // Closing neither shrinks the window at once nor adds room again, so the height equals the
    // settled open one.
    EXPECT_EQ(given(), open) << "the shape still covers its old height while it closes";
    ASSERT_TRUE(WaitUntil([&] { return log.Contains(" to closed: "); })) << log.Lines().join("\n");
    EXPECT_EQ(given(), int(VorleWindow::MinimumHeight));
    EXPECT_TRUE(follows(int(VorleWindow::MinimumHeight))) << native.height();
}
