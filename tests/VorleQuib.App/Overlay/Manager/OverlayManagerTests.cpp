#include "VorleQuib.App/Host/FeatureRegistry.h"
#include "VorleQuib.App/Overlay/IClosedLayer.h"
#include "VorleQuib.App/Overlay/IVorleHost.h"
#include "VorleQuib.App/Overlay/Manager/OverlayManager.h"
#include "VorleQuib.Core/Overlay/DefaultWorkspaces.h"
#include "VorleQuib.Core/Overlay/VorleController.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Platform/Displays/DisplayWatcher.h"

#include "support/StandInVorleHost.h"
#include "support/Support.h"

namespace VorleQuib {
namespace {

/// A closed layer that only remembers what it was told.
class TellingLayer final : public IClosedLayer {
public:
    ClosedFootprint Footprint() const override { return {}; }
    void SetIsland(bool) override {}
    void Arrange(double, double) override {}
    void Refresh() override { ++Refreshes; }
    bool WantsKeyboard() const override { return false; }
    bool OwnsHover() const override { return false; }
    bool ClaimHover() override { return false; }
    bool PointerOverControl() const override { return false; }
    void SetHovered(bool) override {}
    bool ClaimsClick() const override { return false; }
    Element* BubbleView() const override { return nullptr; }
    void SetFullscreen(bool fullscreen) override { Fullscreen = fullscreen; }

    bool Fullscreen = false;
    int Refreshes = 0;
};

/// An overlay window that writes what the manager asks of it into a shared journal.
class JournalWindow final : public IOverlayWindow, public Testing::StandInVorleHost {
public:
    // The display is copied, so the window keeps its own even when a test changes the fixture's
    // list, while the journal is held by reference and must outlive the window.
    JournalWindow(const Desktop::Monitor& display, QStringList& journal, std::uintptr_t handle)
        : StandInVorleHost({1, display.Bounds}, handle, {VorleMode::Quib, VorleMode::Music}), display_(display),
          journal_(journal)
    {
    }

    IVorleHost& Host() override { return *this; }
    VorleController& Controller() override { return StandInVorleHost::Controller(); }
    const Desktop::Monitor& Monitor() const override { return display_; }
    bool ActivateOnOpen() const override { return activateOnOpen_; }
    void SetActivateOnOpen(bool activate) override { activateOnOpen_ = activate; }
    void ShowNoActivate() override
    {
        Shown = true;
        Note("show");
    }
    void Hide() override
    {
        Shown = false;
        Note("hide");
    }
    void BeginPreview() override
    {
        // A panel that is open for another reason than a preview is left as it is. One that is
        // already previewing goes on, so a repeated preview opens it again.
        if (Controller().Mode() != VorleMode::Closed && !previewing_)
            return;
        previewing_ = true;
        // A preview must not take the foreground, so the flag is off just for this call and then
        // gets its old value back. A window that activates on opening still does so after its
        // preview.
        const bool activate = std::exchange(activateOnOpen_, false);
        Controller().Open(Controller().Source().OpeningMode(), false);
        activateOnOpen_ = activate;
    }
    bool IsPreviewing() const override { return previewing_; }
    // Only drops the mark. The controller keeps its mode, so closing the panel is a separate step.
    void EndPreview() override { previewing_ = false; }
    IClosedLayer* ClosedLayer() override { return &layer_; }
    void ArrangeClosedLayer() override { Note("arrange"); }
    void InvalidateWorkspaces(const QString& key) override { Note("invalidate " + key); }
    void UpdateDock() override { Note("dock"); }
    void Shutdown() override { Note("shutdown"); }

    TellingLayer& Layer() { return layer_; }
    bool Shown = false;

private:
    void Note(const QString& what) { journal_ << display_.DeviceName + ' ' + what; }

    Desktop::Monitor display_;
    QStringList& journal_;
    TellingLayer layer_;
    bool activateOnOpen_ = true;
    bool previewing_ = false;
};

class TestWatcher final : public DisplayWatcher {
public:
    void Tell() { emit Changed(); }
};

Desktop::Monitor Monitor(const QString& name, int left, bool primary = false)
{
    return Testing::StandInDisplay(name, left, primary);
}

class OverlayManagerTest : public testing::Test {
protected:
    OverlayManagerTest()
    {
        FeatureRegistry::Initialize(*store_, {});
        // The manager takes ownership of the watcher, so the plain pointer that tests signal
        // through has to be taken before the move.
        auto watcher = std::make_unique<TestWatcher>();
        watcher_ = watcher.get();
        // These functions look at the fixture's fields on each call, not at copies, so a change
        // made by a test is seen the next time the manager asks.
        OverlayManager::DesktopServices desktop{
            .Monitors = [this] { return monitors_; },
            .CursorPosition = [this] { return cursor_; },
            .FullscreenMonitor =
                [this](std::span<const Desktop::WindowHandle> own) -> std::optional<Desktop::Monitor> {
                // The span only refers to the caller's handles, so they are copied for a
                // comparison after the call.
                ownSeen_.assign(own.begin(), own.end());
                return fullscreen_;
            },
        };
        manager_ = std::make_unique<OverlayManager>(
            *store_,
            [this](const Desktop::Monitor& monitor) {
                // Counting before use gives the first window handle 101 and the second 102. The
                // count never goes down, so a rebuild of two windows takes it from 2 to 4 and
                // shows up even if the displays are the same.
                ++built_;
                return std::make_unique<JournalWindow>(monitor, journal_, std::uintptr_t(100 + built_));
            },
            desktop, std::move(watcher));
    }

    // Asks the manager anew each time, because a rebuild replaces the windows and pointers from an
    // earlier call must not be used after it. The unchecked cast holds because the fixture's
    // factory makes nothing but JournalWindow.
    std::vector<JournalWindow*> Windows() const
    {
        std::vector<JournalWindow*> windows;
        for (IOverlayWindow* window : manager_->Windows())
            windows.push_back(static_cast<JournalWindow*>(window));
        return windows;
    }

    QStringList Names() const
    {
        QStringList names;
        for (JournalWindow* window : Windows())
            names << window->Monitor().DeviceName;
        return names;
    }

    // Changes the two display settings and keeps the rest. The tests look at the windows right
    // after this call without running events, so the rebuild has to happen within Update.
    void Choose(DisplaySelection selection, QStringList selected = {})
    {
        store_->Update<GeneralSettings>("generalSettings", [&](GeneralSettings settings) {
            settings.DisplaySelection = selection;
            settings.SelectedDisplays = selected;
            return settings;
        });
    }

    // The order of these fields matters. The store loads from a path in the folder, so the folder
    // comes first; the manager comes last so that it is destroyed first, while the journal and the
    // fields its functions read still exist.
    TempFolder folder_;
    std::unique_ptr<SettingsStore> store_ = SettingsStore::Load(folder_.Path("settings.json"));
    std::vector<Desktop::Monitor> monitors_{Monitor("DP-1", 0, true), Monitor("HDMI-1", 1920)};
    PixelPoint cursor_;
    std::optional<Desktop::Monitor> fullscreen_;
    std::vector<Desktop::WindowHandle> ownSeen_;
    QStringList journal_;
    int built_ = 0;
    TestWatcher* watcher_ = nullptr;
    std::unique_ptr<OverlayManager> manager_;
};

TEST_F(OverlayManagerTest, ADisplayChoiceMakesWindowsOnlyForTheChosenConnectedDisplays)
{
    manager_->Start(false, false);
    EXPECT_EQ(Names(), (QStringList{"DP-1", "HDMI-1"}));
    EXPECT_EQ(manager_->Displays()[1],
              (OverlayManager::DisplayInfo{"HDMI-1", "HDMI-1 model", false, 1920, 1080, true}));

    const struct {
        DisplaySelection Selection;
        QStringList Selected;
        QStringList Windows;
    } cases[] = {
        {DisplaySelection::VorledOnly, {}, {"DP-1"}},
        {DisplaySelection::Custom, {"HDMI-1"}, {"HDMI-1"}},
        // A choice none of whose displays is connected falls back to the primary display.
        {DisplaySelection::Custom, {"DVI-9"}, {"DP-1"}},
        {DisplaySelection::All, {}, {"DP-1", "HDMI-1"}},
    };
    // The cases build on each other: each choice shuts down the windows the one before it left,
    // which are two, then one, one and one. Another order of the table needs other shutdown
    // counts.
    for (const auto& [selection, selected, windows] : cases) {
        journal_.clear();
        Choose(selection, selected);
        EXPECT_EQ(Names(), windows) << NameOf(selection) << selected.join(',');
        // Windows are never reused: every rebuild shuts the old ones down.
        EXPECT_EQ(journal_.filter("shutdown").size(), 2 - (selection == DisplaySelection::Custom ? 1 : 0) -
                                                          (selection == DisplaySelection::All ? 1 : 0))
            << NameOf(selection);
    }
    EXPECT_EQ(OverlayManager::DisplayKey(store_->Get<GeneralSettings>("generalSettings")), "True|All|");
}

TEST_F(OverlayManagerTest, ABurstOfDisplayChangesRebuildsOnceAQuietSecondAfterTheLast)
{
    manager_->Start(false, false);
    const int before = built_;
    monitors_.push_back(Monitor("DP-2", 3840));
    // Events run after each signal, so an unchanged count means that the rebuild is waiting for
    // its delay and not just for the event loop. It then builds a window for each of the three
    // displays, giving before + 3; before + 1 would mean that the old two were kept.
    for (int i = 0; i < 3; ++i) {
        watcher_->Tell();
        RunPendingEvents();
    }
    EXPECT_EQ(built_, before);
    ASSERT_TRUE(WaitUntil([&] { return built_ > before; }));
    EXPECT_EQ(built_, before + 3);
    EXPECT_EQ(Names(), (QStringList{"DP-1", "HDMI-1", "DP-2"}));
}

TEST_F(OverlayManagerTest, AFullScreenApplicationCollapsesOnlyItsDisplayUntilItEnds)
{
    manager_->Start(false, false);
    const auto windows = Windows();
    fullscreen_ = monitors_[1];
    manager_->CheckFullscreen();
    EXPECT_EQ(ownSeen_, (std::vector<Desktop::WindowHandle>{101, 102}));
    EXPECT_FALSE(windows[0]->Controller().IsFullscreenHidden());
    EXPECT_TRUE(windows[1]->Controller().IsFullscreenHidden());
    EXPECT_TRUE(windows[1]->Layer().Fullscreen);
    // The covered display's layer is refreshed once and the other not at all, so a full-screen
    // application does not disturb the overlay of another display.
    EXPECT_EQ(windows[1]->Layer().Refreshes, 1);
    EXPECT_EQ(windows[0]->Layer().Refreshes, 0);

    fullscreen_.reset();
    manager_->CheckFullscreen();
    EXPECT_FALSE(windows[1]->Controller().IsFullscreenHidden());
    EXPECT_FALSE(windows[1]->Layer().Fullscreen);
}

TEST_F(OverlayManagerTest, ASettingsChangeJustAfterFullScreenEndedStillRestoresTheOverlay)
{
    manager_->Start(false, false);
    JournalWindow* covered = Windows()[1];
    fullscreen_ = monitors_[1];
    manager_->CheckFullscreen();
    ASSERT_TRUE(covered->Controller().IsFullscreenHidden());

    // Full screen ends, and before the next tick the user changes a setting that keeps the windows.
    fullscreen_.reset();
    // Cleared here so that the journal holds the settings change alone. The exact list also shows
    // that the windows are kept, as a rebuild would add shutdown entries, and so `covered` stays
    // valid.
    journal_.clear();
    store_->Update<GeneralSettings>("generalSettings", [](GeneralSettings settings) {
        settings.ContentPadding = 20;
        return settings;
    });
    EXPECT_FALSE(covered->Controller().IsFullscreenHidden());
    EXPECT_EQ(covered->Controller().Settings().ContentPadding, 20);
    EXPECT_EQ(journal_, (QStringList{"DP-1 arrange", "DP-1 dock", "HDMI-1 arrange", "HDMI-1 dock"}));
    // The ticks after it agree.
    manager_->CheckFullscreen();
    EXPECT_FALSE(covered->Controller().IsFullscreenHidden());
}

// The 14 entries are, in order, four for the key, four for the push of the settings, four for the
// route event and two for the layout event, which asks just for the dock. The route uses the same
// call as a settings key, under the name @quibRoute. No events are run before the comparison, so
// the signals must be handled as they are emitted.
TEST_F(OverlayManagerTest, OtherSettingsKeysAndFeatureEventsReachEveryWindow)
{
    manager_->Start(false, false);
    journal_.clear();
    store_->SetValue("traySettings", 3);
    emit FeatureRegistry::Events().QuibRouteChanged();
    emit FeatureRegistry::Events().LayoutInvalidated();
    // The key first; then, as after every change, the settings are pushed into the windows.
    EXPECT_EQ(journal_,
              (QStringList{"DP-1 invalidate traySettings", "DP-1 dock", "HDMI-1 invalidate traySettings",
                           "HDMI-1 dock", "DP-1 arrange", "DP-1 dock", "HDMI-1 arrange", "HDMI-1 dock",
                           "DP-1 invalidate @quibRoute", "DP-1 dock", "HDMI-1 invalidate @quibRoute",
                           "HDMI-1 dock", "DP-1 dock", "HDMI-1 dock"}));
}

TEST_F(OverlayManagerTest, PausingHidesEveryOverlayAndKeepsLaterWindowsHiddenUntilResumed)
{
    manager_->Start(false, false);
    Windows()[0]->Controller().Open(VorleMode::Music, false);
    manager_->SetPaused(true);
    EXPECT_TRUE(manager_->Paused());
    for (JournalWindow* window : Windows()) {
        EXPECT_FALSE(window->Shown);
        EXPECT_EQ(window->Controller().Mode(), VorleMode::Closed);
    }

    // Rebuilt while paused, the new windows start hidden; shortcuts and previews are ignored.
    Choose(DisplaySelection::VorledOnly);
    ASSERT_EQ(Windows().size(), 1u);
    EXPECT_FALSE(Windows()[0]->Shown);
    manager_->ToggleWorkspace(VorleMode::Music);
    manager_->Preview();
    EXPECT_EQ(Windows()[0]->Controller().Mode(), VorleMode::Closed);

    manager_->SetPaused(false);
    EXPECT_TRUE(Windows()[0]->Shown);
    // Resuming a second time must do nothing: a repeated show would leave an entry.
    journal_.clear();
    manager_->SetPaused(false);
    EXPECT_TRUE(journal_.isEmpty());
}

TEST_F(OverlayManagerTest, ShortcutsActOnTheDisplayUnderThePointerOrElseTheFirst)
{
    EXPECT_EQ(manager_->WindowUnderPointer(), nullptr);
    manager_->ToggleWorkspace(VorleMode::Music);

    manager_->Start(false, false);
    const auto windows = Windows();
    // A display's left edge belongs to it and its right edge does not: x = 1919 is still the first
    // display, 1920 already the second, and (3839, 1079) is the second's last pixel. At x = 3840
    // and at (-5, -5) no display holds the pointer, so the first window is used.
    const struct {
        PixelPoint Cursor;
        JournalWindow* Window;
    } cases[] = {
        {{1919, 500}, windows[0]}, {{1920, 0}, windows[1]}, {{3839, 1079}, windows[1]},
        {{3840, 10}, windows[0]},  {{-5, -5}, windows[0]},
    };
    for (const auto& [cursor, window] : cases) {
        cursor_ = cursor;
        EXPECT_EQ(manager_->WindowUnderPointer(), &window->Host()) << cursor.X << "," << cursor.Y;
    }

    cursor_ = {2500, 40};
    manager_->ToggleWorkspace(VorleMode::Music);
    EXPECT_EQ(windows[1]->Controller().Mode(), VorleMode::Music);
    EXPECT_EQ(windows[0]->Controller().Mode(), VorleMode::Closed);
    manager_->ToggleWorkspace(VorleMode::Music);
    EXPECT_EQ(windows[1]->Controller().Mode(), VorleMode::Closed);
}

TEST_F(OverlayManagerTest, StartedToOpenEveryOverlayOpensWithoutTakingTheForeground)
{
    manager_->Start(true, false);
    for (JournalWindow* window : Windows()) {
        EXPECT_EQ(window->Controller().Mode(), VorleMode::Quib);
        // JournalWindow starts with activation on, so false can only come from the manager. The
        // same goes for the new window after the rebuild below.
        EXPECT_FALSE(window->ActivateOnOpen());
    }
    // Windows of later rebuilds inherit it.
    Choose(DisplaySelection::VorledOnly);
    EXPECT_FALSE(Windows()[0]->ActivateOnOpen());
}

TEST_F(OverlayManagerTest, PreviewsLeaveAnOpenPanelAloneAndCloseAfterTheLastPreview)
{
    manager_->Start(false, false);
    const auto windows = Windows();
    // Opened without a preview, so BeginPreview returns early for this window. It must still show
    // Music after the other window's preview has ended.
    windows[0]->Controller().Open(VorleMode::Music, false);

    manager_->Preview();
    EXPECT_FALSE(windows[0]->IsPreviewing());
    EXPECT_TRUE(windows[1]->IsPreviewing());
    EXPECT_EQ(windows[1]->Controller().Mode(), VorleMode::Quib);
    EXPECT_TRUE(windows[1]->ActivateOnOpen());

    ASSERT_TRUE(WaitUntil([&] { return windows[1]->Controller().Mode() == VorleMode::Closed; }));
    EXPECT_FALSE(windows[1]->IsPreviewing());
    EXPECT_EQ(windows[0]->Controller().Mode(), VorleMode::Music);

    // Showing the opening motion: closed at once, open again a moment later.
    manager_->Preview();
    manager_->PreviewOpening();
    EXPECT_EQ(windows[1]->Controller().Mode(), VorleMode::Closed);
    ASSERT_TRUE(WaitUntil([&] { return windows[1]->Controller().Mode() == VorleMode::Quib; }));
    EXPECT_TRUE(windows[1]->IsPreviewing());
}

TEST_F(OverlayManagerTest, TheDemoOpensAndClosesEveryOverlayInTurn)
{
    manager_->Start(false, true);
    JournalWindow* window = Windows()[0];
    EXPECT_FALSE(window->ActivateOnOpen());
    ASSERT_TRUE(WaitUntil([&] { return window->Controller().Mode() == VorleMode::Quib; }));
    ASSERT_TRUE(WaitUntil([&] { return window->Controller().Mode() == VorleMode::Closed; }));
}

TEST_F(OverlayManagerTest, ShutdownEndsEveryWindowAndLaterEventsChangeNothing)
{
    // Started with the demo on, so Shutdown has to end that too. Afterwards a display choice,
    // which would otherwise rebuild, leaves the count at the 2 windows Start built.
    manager_->Start(false, true);
    journal_.clear();
    manager_->Shutdown();
    EXPECT_EQ(journal_, (QStringList{"DP-1 shutdown", "HDMI-1 shutdown"}));
    EXPECT_TRUE(manager_->Windows().empty());
    Choose(DisplaySelection::VorledOnly);
    manager_->Preview();
    EXPECT_EQ(built_, 2);
}

} // namespace
} // namespace VorleQuib
