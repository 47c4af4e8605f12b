#include "VorleQuib.App/Features/Quib/QuibEditSession.h"
#include "VorleQuib.App/Features/Quib/QuibEditorBackdrop.h"
#include "VorleQuib.App/Features/Quib/QuibEditorView.h"
#include "VorleQuib.App/Features/Quib/QuibPane.h"
#include "VorleQuib.App/Features/Quib/QuibRow.h"
#include "VorleQuib.App/Host/FeatureRegistry.h"
#include "VorleQuib.App/Overlay/Manager/OverlayManager.h"
#include "VorleQuib.Core/Basics/AppPaths.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Overlay/VorleController.h"
#include "VorleQuib.Core/Quib/QuibWidgetInfo.h"
#include "VorleQuib.Core/Settings/GeneralSettings.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Platform/Displays/DisplayWatcher.h"
#include "VorleQuib.Ui/Controls/Image.h"
#include "VorleQuib.Ui/Layout/Grid.h"
#include "VorleQuib.Ui/Text/FontIcon.h"

#include "VorleQuib.Ui/Fixtures.h"
#include "support/StandInVorleHost.h"
#include "support/Support.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QScopeGuard>

namespace VorleQuib {
namespace {

using Id = QuibWidgetId;

// Lets a test hand its registrations over as a lambda while still going through the module
// interface that the registry loads.
class Feature : public IFeatureModule {
public:
    explicit Feature(std::function<void(FeatureHost&)> registration) : registration_(std::move(registration)) {}
    void Register(FeatureHost& host) override { registration_(host); }

private:
    std::function<void(FeatureHost&)> registration_;
};

// A minimal definition whose view is an empty grid. With the default width of 0 the Width function
// stays unset, so the row falls back to the widget's own default; a positive width is returned
// whatever the sizing passed in.
WidgetDefinition Plain(double width = 0)
{
    WidgetDefinition definition;
    definition.Create = [](const WidgetContext&) -> Element* { return new Grid; };
    if (width > 0)
        definition.Width = [width](const WidgetSizing&) { return width; };
    return definition;
}

class QuibTest : public testing::Test {
protected:
    QuibTest() : store_(SettingsStore::Load(folder_.Path("settings.json"))) {}
    ~QuibTest() override
    {
        // This body runs before the members are destroyed, so the store and the window still exist
        // while sessions close, the registry is emptied of the test's lambdas and the queued
        // events run.
        QuibEditSession::Reset();
        FeatureRegistry::Initialize(*store_, {});
        RunPendingEvents();
        SweepDetachedElements();
        SweepDetachedElements();
    }

    void Register(std::function<void(FeatureHost&)> registration)
    {
        // Replaces the module of an earlier call instead of adding to it. The factory copies the
        // registration rather than moving it, so it can be called more than once.
        modules_.assign(1, FeatureModule{"TestFeature", [registration] {
                                             return std::unique_ptr<IFeatureModule>(
                                                 std::make_unique<Feature>(registration));
                                         }});
        FeatureRegistry::Initialize(*store_, modules_);
    }

    void SetRow(QuibRowIds row)
    {
        // Changes the enabled widgets alone and returns the other quib settings as they were.
        store_->Update<QuibSettings>(QuibRow::SettingsKey, [&](QuibSettings settings) {
            settings.EnabledWidgets = KnownWidgets(std::move(row));
            return settings;
        });
    }

    WorkspaceContext Context(double screenWidth = 1920) { return {*store_, window_, {screenWidth, 1080}}; }

    static void Drain()
    {
        // Handling one event may queue another, hence several turns. None of them waits for a
        // timer that is not yet due, so a fade normally is still running after a drain.
        for (int turn = 0; turn < 5; ++turn)
            QCoreApplication::processEvents();
    }

    /// Turns the event loop until the stored row is `row`.
    bool WaitForRow(const QuibRowIds& row)
    {
        // The whole list is compared, order included; the result is false if the row never matches
        // within the wait.
        return WaitUntil([&] {
            Drain();
            return QuibRow::Widgets(*store_) == row;
        });
    }

    // Must stay ahead of the store, whose initialiser takes its path from this folder. Members go
    // in reverse order, so the folder also outlives the store.
    TempFolder folder_;
    std::unique_ptr<SettingsStore> store_;
    std::vector<FeatureModule> modules_;
    /// An overlay window of 1920 × 1080 pixels at scale 1.
    Testing::StandInVorleHost window_{{1, {0, 0, 1920, 1080}}, 7};
};

TEST_F(QuibTest, WidthsComeFromTheWidgetsAndFallBackToTheirDefaults)
{
    Register([](FeatureHost& host) {
        // Four ways to a width: 20 is raised to 50, a function that throws is logged and gives 300
        // for Timer, Pulse without a function gets 200, and Notes, which is not registered at all,
        // still gets 250.
        host.Widgets[Id::Media] = Plain(20);
        WidgetDefinition broken = Plain();
        broken.Width = [](const WidgetSizing&) -> double { throw std::runtime_error("no size"); };
        host.Widgets[Id::Timer] = broken;
        host.Widgets[Id::Pulse] = Plain();
    });
    const LogCapture log;
    EXPECT_EQ(QuibRow::Widths(*store_, {Id::Media, Id::Timer, Id::Pulse, Id::Notes}),
              (std::vector<double>{50, 300, 200, 250}));
    EXPECT_TRUE(log.Contains("widget Timer width failed: no size"));
    EXPECT_EQ(QuibRow::RowHeight(*store_), 125);

    // The second Media and QuickApps drop out when the row is read back. Lack of a registration is
    // not what removes an id: other tests here read back widgets that they never registered.
    SetRow({Id::Media, Id::QuickApps, Id::Media, Id::Pulse});
    EXPECT_EQ(QuibRow::Widgets(*store_), (QuibRowIds{Id::Media, Id::Pulse}));
    EXPECT_TRUE(QuibRow::DependsOn("quibSettings", *store_));
    EXPECT_TRUE(QuibRow::DependsOn("@quibRoute", *store_));
    EXPECT_FALSE(QuibRow::DependsOn("generalSettings", *store_));
}

TEST_F(QuibTest, OneWidgetWithBothStandaloneFunctionsStandsAlone)
{
    Register([](FeatureHost& host) {
        // Media has both stand-alone functions, Notes has the view but no size, and Pulse has
        // neither, which covers each way a single widget can qualify or fail.
        WidgetDefinition media = Plain();
        media.StandaloneView = [](const WorkspaceContext&) -> Element* { return new Grid; };
        media.StandaloneSize = [](const WorkspaceContext&) { return Size2{400, 128}; };
        host.Widgets[Id::Media] = media;
        WidgetDefinition notes = Plain();
        notes.StandaloneView = media.StandaloneView;
        host.Widgets[Id::Notes] = notes;
        host.Widgets[Id::Pulse] = Plain();
        host.QuibRoute(
            "big", [](const WorkspaceContext&) -> Element* { return new Grid; },
            [](const WorkspaceContext&) {
                return Size2{700, 300};
            });
    });
    SetRow({Id::Media});
    EXPECT_NE(QuibRow::Solo(*store_), nullptr);
    // The stand-alone size of 400 × 128 keeps its width and gains 32 in height for the panel's
    // chrome, which makes 160.
    EXPECT_EQ(QuibRow::Content(Context()), (Size2{400, 160}));
    SetRow({Id::Notes});
    EXPECT_EQ(QuibRow::Solo(*store_), nullptr) << "no stand-alone size";
    SetRow({Id::Media, Id::Pulse});
    EXPECT_EQ(QuibRow::Solo(*store_), nullptr);
    // With two widgets the row's own measure counts: 250 for Media and 200 for Pulse make 450, and
    // the row height of 125 plus 32 makes 157. Media's stand-alone size plays no part any more.
    EXPECT_EQ(QuibRow::Content(Context()), (Size2{450, 157}));
    SetRow({});
    // An empty row still has a width, so the panel does not collapse.
    EXPECT_EQ(QuibRow::Content(Context()).Width, 260);

    // A route's minimum size, with the panel's chrome, wins on each axis.
    SetRow({Id::Pulse, Id::Media});
    // The route asks for 700 × 300. Its 700 beats the row's 450, and 300 + 32 = 332 beats 157.
    ASSERT_TRUE(FeatureRegistry::ShowQuibRoute("big"));
    EXPECT_EQ(QuibRow::Content(Context()), (Size2{700, 332}));
    // The open route is held by the registry and not by this fixture, so the test closes what it
    // opened.
    FeatureRegistry::CloseQuibRoute();
}

TEST_F(QuibTest, TheEditorScalesARowWiderThanItsRoom)
{
    Register([](FeatureHost& host) {
        for (const Id id : {Id::Media, Id::Timer, Id::Notes})
            host.Widgets[id] = Plain(400);
        host.Widgets[Id::Pulse] = Plain();
    });
    SetRow({Id::Media, Id::Timer, Id::Notes});
    // 672 - 2 × (12 + 24) leaves 600 DIP.
    const EditorRow row = EditorRow::Of(*store_, 672);
    // Three widgets of 400 need 1200 DIP and have 600, so the scale is 600 / 1200 = 0.5 and the
    // scaled row fills the room exactly.
    EXPECT_DOUBLE_EQ(row.Scale, 0.5);
    EXPECT_DOUBLE_EQ(row.RowWidth(), 600);
    // Fitting counts at full size: one widget of 400 goes into 600, a second would need 800. The
    // other two are what HasHidden reports.
    EXPECT_EQ(row.Fitting, 1);
    EXPECT_TRUE(row.HasHidden());
    EXPECT_TRUE(row.IsFull) << "Pulse is registered and has no room";

    std::vector<IVorleVisibility*> listeners;
    // A scale within a hair of 1 counts as 1, so the widget comes without the scaling canvas; 0.6
    // below gets the canvas, which also takes no pointer input.
    Element* exact = QuibEditorParts::LiveWidget(Id::Pulse, *store_, window_, 200, 125, ArrayPosition::Single,
                                                 1.00005, &listeners);
    EXPECT_EQ(dynamic_cast<Canvas*>(exact), nullptr);
    Element* scaled = QuibEditorParts::LiveWidget(Id::Pulse, *store_, window_, 200, 125, ArrayPosition::Single,
                                                  0.6, &listeners);
    EXPECT_NE(dynamic_cast<Canvas*>(scaled), nullptr);
    EXPECT_FALSE(scaled->IsHitTestVisible());
    // Neither element was put into a tree, so the test itself has to delete them.
    delete exact;
    delete scaled;
}

/// A widget's cell in the editor, and its remove badge, as assistive technology names them.
QString CellName(Id id)
{
    // Going through the string table keeps the tests independent of the wording: a changed text
    // changes the expected name as well.
    return Strings::Format("QuibChipName", QuibWidgetInfo::Name(id));
}

QString RemoveName(Id id)
{
    return Strings::Format("QuibChipRemoveName", QuibWidgetInfo::Name(id));
}

/// The element of that accessible name in the tree.
Element* Named(Element& root, const QString& name)
{
    // Searches depth first, the root included, and takes the first exact match. Tests that use the
    // result at once rely on the element being there; null means that no element has the name.
    if (root.AccessibleName() == name)
        return &root;
    for (Element* child : root.Children())
        if (Element* found = Named(*child, name))
            return found;
    return nullptr;
}

TEST_F(QuibTest, TwoRemovalsInQuickTurnsBothHold)
{
    Register([](FeatureHost& host) {
        for (const Id id : {Id::Media, Id::Pulse, Id::Timer, Id::TodoList})
            host.Widgets[id] = Plain();
    });
    SetRow({Id::Media, Id::Pulse, Id::Timer, Id::TodoList});
    auto* editor = new QuibEditorView(Context());
    const Pin hold(editor);
    TapArgs tap;
    // The first removal fades out for 170 ms; the second, meanwhile, is written at once.
    Named(*editor, RemoveName(Id::Pulse))->Tapped.Raise(tap);
    // Both taps reach the same editor, built while the row held four widgets. Each write has to
    // start from the stored row: a fade that ended by writing the four widgets less Pulse would
    // bring Timer back.
    Named(*editor, RemoveName(Id::Timer))->Tapped.Raise(tap);
    Drain();
    // Pulse is still stored here because its removal is written only when the fade ends; Timer is
    // already gone.
    EXPECT_EQ(QuibRow::Widgets(*store_), (QuibRowIds{Id::Media, Id::Pulse, Id::TodoList}));
    EXPECT_TRUE(WaitForRow({Id::Media, Id::TodoList})) << "a removed widget came back";
}

TEST_F(QuibTest, APendingRemovalOutlivesTheEditorThatStartedIt)
{
    Register([](FeatureHost& host) {
        for (const Id id : {Id::Media, Id::Pulse, Id::Timer, Id::TodoList})
            host.Widgets[id] = Plain();
    });
    SetRow({Id::Media, Id::Pulse, Id::Timer, Id::TodoList});
    TapArgs tap;
    // Every write to the row replaces the editor, as the overlay does: the one whose badge started the
    // removal is gone long before its fade is over.
    auto* first = new QuibEditorView(Context());
    // No events are run between this tap and the deletion, so the removal is certainly still
    // pending when its editor goes.
    Named(*first, RemoveName(Id::Pulse))->Tapped.Raise(tap);
    delete first;
    auto* second = new QuibEditorView(Context());
    const Pin hold(second);
    Element* fading = Named(*second, CellName(Id::Pulse));
    ASSERT_NE(fading, nullptr);
    // The stored row still contains Pulse, so the new editor does build a cell for it. The pending
    // removal has to be looked up so that the cell starts out invisible and takes no input.
    EXPECT_EQ(fading->Opacity(), 0) << "the widget being removed came back in the new editor";
    EXPECT_FALSE(fading->IsHitTestVisible());
    Named(*second, RemoveName(Id::Timer))->Tapped.Raise(tap);
    Drain();
    EXPECT_EQ(QuibRow::Widgets(*store_), (QuibRowIds{Id::Media, Id::Pulse, Id::TodoList}));
    ASSERT_TRUE(WaitForRow({Id::Media, Id::TodoList})) << "a removed widget was lost";

    // Editing that ends within the fade writes the removal then and there.
    QuibEditSession::Begin(window_);
    auto* third = new QuibEditorView(Context());
    Named(*third, RemoveName(Id::TodoList))->Tapped.Raise(tap);
    delete third;
    QuibEditSession::Finish(window_);
    EXPECT_FALSE(QuibEditSession::PendingRemoval(window_.Hwnd()));
    Drain();
    EXPECT_EQ(QuibRow::Widgets(*store_), (QuibRowIds{Id::Media}));
}

TEST_F(QuibTest, AnEditorRefusesWhatIsInTheRowOrDoesNotFit)
{
    Register([](FeatureHost& host) {
        for (const Id id : {Id::Media, Id::Pulse})
            host.Widgets[id] = Plain();
        host.Widgets[Id::Timer] = Plain(1700);
    });
    SetRow({Id::Media, Id::Pulse});
    auto* editor = new QuibEditorView(Context());
    const Pin hold(editor);
    // Media is refused as a duplicate. Timer is refused for its width: 1920 less 72 for the edges
    // leaves 1848, while its 1700 and Pulse's 200 already come to 1900.
    EXPECT_FALSE(editor->Add(Id::Media, 0));
    EXPECT_FALSE(editor->Add(Id::Timer, 2));
    EXPECT_TRUE(editor->Add(Id::TodoList, 1));
    Drain();
    EXPECT_EQ(QuibRow::Widgets(*store_), (QuibRowIds{Id::Media, Id::TodoList, Id::Pulse}));
}

TEST_F(QuibTest, ASessionOpensOnceAndItsTeardownSkipsAClosedWindow)
{
    Register([](FeatureHost& host) { host.Widgets[Id::Media] = Plain(); });
    QuibEditSession::Begin(window_);
    QuibEditorBackdrop* first = QuibEditSession::Backdrop(window_.Hwnd());
    // Beginning again on a window that is already open keeps the same backdrop and does not switch
    // the window's backdrop on a second time, so its record holds a single true.
    QuibEditSession::Begin(window_);
    EXPECT_EQ(QuibEditSession::Backdrop(window_.Hwnd()), first);
    EXPECT_EQ(window_.Backdrops, std::vector<bool>{true});
    // The session counts as closed at once, but switching the window's backdrop off is left for a
    // later turn. Had that step run, the record would hold a false after the true.
    QuibEditSession::Finish(window_);
    EXPECT_FALSE(QuibEditSession::IsOpen(window_.Hwnd()));
    // The window goes before its teardown steps run: they are skipped.
    QuibEditSession::Forget(window_);
    Drain();
    EXPECT_EQ(window_.Backdrops, std::vector<bool>{true});
}

TEST_F(QuibTest, TheRestoreButtonStaysArmedForThreeSecondsFromItsLastArming)
{
    Register([](FeatureHost& host) { host.Widgets[Id::Media] = Plain(); });
    SetRow({Id::Media});
    auto* gallery = new QuibEditorBackdrop(window_, *store_);
    const Pin hold(gallery);
    // The first call only arms the button; the second, while it is armed, restores the default row
    // and disarms it.
    gallery->Restore();
    EXPECT_TRUE(gallery->IsRestoreArmed());
    gallery->Restore();
    EXPECT_FALSE(gallery->IsRestoreArmed());
    EXPECT_EQ(QuibRow::Widgets(*store_), (QuibRowIds{Id::Media, Id::Pulse, Id::Timer, Id::TodoList}));
    SetRow({Id::Media});
    // Armed again 2 s after the first arming, it must not be disarmed by that arming's tick.
    (void)WaitUntil([] { return false; }, std::chrono::milliseconds(2000));
    // The wait that follows ends about 3.5 s after the first arming but 1.5 s after this one. A
    // tick left over from the first would fire in between, at about 3 s, and disarm the button too
    // early.
    gallery->Restore();
    (void)WaitUntil([] { return false; }, std::chrono::milliseconds(1500));
    EXPECT_TRUE(gallery->IsRestoreArmed()) << "an old tick disarmed a later arming";
    // About 1.5 s of the second arming are left, so a wait of 3 s leaves a margin while still
    // showing that the button does disarm by itself.
    EXPECT_TRUE(WaitUntil([&] { return !gallery->IsRestoreArmed(); }, std::chrono::milliseconds(3000)));
    gallery->Dispose();
}

TEST_F(QuibTest, AWidgetsOptionsKeepWhatWasBuiltBeforeAFailure)
{
    Register([](FeatureHost& host) { host.Widgets[Id::Media] = Plain(); });
    SetRow({Id::Media});
    FeatureHost host(*store_);
    // The builder hands over each option as soon as it is made. One that throws halfway has
    // therefore already delivered its earlier options, and the editor has to keep them and log the
    // error.
    host.WidgetPanes[Id::Media] = [](const SettingsContext&, const std::function<void(Element*)>& add) {
        auto* built = new Grid;
        built->AccessibleName("MediaOptionBuilt");
        add(built);
        throw std::runtime_error("no devices");
    };
    const LogCapture log;
    auto* editor = new WidgetsEditor(SettingsContext{.Store = *store_}, host);
    const Pin hold(editor);
    // Nothing was selected by hand: the editor starts on a widget of the row, and the options that
    // fail belong to it.
    ASSERT_EQ(editor->Selected(), Id::Media);
    EXPECT_NE(Named(*editor, "MediaOptionBuilt"), nullptr) << "the options built before the failure were lost";
    EXPECT_TRUE(log.Contains("widget Media options failed to build: ")) << log.Lines().join("\n").toStdString();
    EXPECT_TRUE(log.Contains("no devices"));
}

TEST_F(QuibTest, AChipShowsTheWidgetsPictureAtItsHeightOrElseItsIcon)
{
    // The pictures beside a program of the test's own: one for the media widget, drawn larger than it is used
    // and not at the ratio of its chip; none for the timer.
    const TempFolder program;
    ASSERT_TRUE(QDir().mkpath(program.Path("Assets/WidgetMocks")));
    QImage picture(600, 300, QImage::Format_ARGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(program.Path("Assets/WidgetMocks/Media.png")));
    AppPaths::SetProgramFolder(program.Path());
    // The program folder outlasts the test, and a failed assertion returns early, so a guard puts
    // it back on every way out. Being declared after the temporary folder, it runs before that
    // folder is deleted.
    const auto restore = qScopeGuard([] { AppPaths::SetProgramFolder({}); });

    Register([](FeatureHost& host) {
        host.Widgets[Id::Media] = Plain(300);
        host.Widgets[Id::Timer] = Plain(150);
    });
    SetRow({Id::Media, Id::Timer});
    FeatureHost host(*store_);
    auto* editor = new WidgetsEditor(SettingsContext{.Store = *store_}, host);
    const Pin hold(editor);

    const std::vector<ImageBase*> images = Testing::Descendants<ImageBase>(*editor);
    ASSERT_EQ(images.size(), 1u) << "only the media widget has a picture";
    // The picture is decoded in the background, so its size can be checked only once loading is
    // over.
    ASSERT_TRUE(WaitUntil([&] {
        Drain();
        return !images.front()->IsLoading();
    }));
    // 600 × 300 brought down to a height of 144 is 288 wide. The chip's own ratio has no say in
    // the decoding.
    EXPECT_EQ(images.front()->Source().size(), QSize(288, 144)) << "decoded at 144 pixels, in proportion";
    EXPECT_EQ(images.front()->GetStretch(), Stretch::Uniform);

    // The icon face is the widget's glyph at 20; the catalogue's and the options' icons are of other sizes.
    std::vector<QString> faces;
    for (FontIconBase* icon : Testing::Descendants<FontIconBase>(*editor))
        if (icon->FontSize() == 20)
            faces.push_back(icon->Glyph());
    EXPECT_EQ(faces, std::vector<QString>{QuibWidgetInfo::Glyph(Id::Timer)});
}

TEST(QuibPane, TheNarrowestDisplayIsMeasuredInItsOwnScale)
{
    const TempFolder folder;
    const auto store = SettingsStore::Load(folder.Path("settings.json"));
    // The bounds are edges and not sizes: the second display runs from 2880 to 4800 and so is 1920
    // pixels wide.
    const std::vector<Desktop::Monitor> monitors = {
        {.DeviceName = "A", .Bounds = {0, 0, 2880, 1620}, .Scale = 2, .IsPrimary = true},
        {.DeviceName = "B", .Bounds = {2880, 0, 4800, 1080}, .Scale = 1},
    };
    OverlayManager::DesktopServices desktop;
    desktop.Monitors = [monitors] { return monitors; };
    // The factory returns no window for any display, yet both are expected in the list, so
    // measuring them does not depend on an overlay having been made.
    OverlayManager overlays(
        *store, [](const Desktop::Monitor&) { return std::unique_ptr<IOverlayWindow>(); }, desktop, nullptr);
    const SettingsContext context{.Store = *store, .Overlays = &overlays};
    ASSERT_EQ(overlays.Displays().size(), 2u);
    EXPECT_EQ(overlays.Displays().front().Scale, 2);
    EXPECT_TRUE(overlays.Displays().front().IsOn);
    // 2880 pixels at scale 2 are 1440 DIP, narrower than 1920 at scale 1.
    EXPECT_DOUBLE_EQ(QuibPane::SmallestScreenWidth(context), 1440);
}

} // namespace
} // namespace VorleQuib
