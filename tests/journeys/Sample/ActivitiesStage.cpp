// The overlay manager with the live-activity hub of the program, and stand-ins for the music and timer features
// that come later: music shows artwork and a level meter beside the closed shape and offers the artwork for the
// bubble; the timer shows its glyph and a countdown. The journey steers them through lines it appends to
// "control.txt" in the data folder: "show Media", "hide TimerRunning".
// Usage: ActivitiesStage [--pill] [--hidden-in-fullscreen=ACTIVITY]

#include "VorleQuib.App/Features/LiveActivities/LiveActivitiesFeature.h"
#include "VorleQuib.App/Features/LiveActivities/LiveActivityCenter.h"
#include "VorleQuib.App/Features/LiveActivities/Visuals/ActivityVisuals.h"
#include "VorleQuib.App/Host/FeatureHost.h"
#include "VorleQuib.App/Host/FeatureRegistry.h"
#include "VorleQuib.App/Host/IFeatureModule.h"
#include "VorleQuib.App/Overlay/Manager/OverlayManager.h"
#include "VorleQuib.Core/Basics/AppPaths.h"
#include "VorleQuib.Core/Basics/Files.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Basics/Timer.h"
#include "VorleQuib.Core/Settings/GeneralSettings.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Ui/Core/AccessibleElementList.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Text/Fonts.h"
#include "VorleQuib.Ui/Text/Glyphs.h"

#include <QApplication>
#include <QDir>

using namespace VorleQuib;

namespace {

const QColor Artwork{236, 98, 64};
const QColor TimerOrange{255, 159, 10};

// A centred square in the artwork colour, its corners a quarter of the side: 24 gives a radius of
// 6. The wing and the bubble both use it, under different accessible names, so a journey can tell
// which of the two is on screen. It is left out of hit testing.
Border* ArtworkSquare(double size, const QString& name)
{
    auto* art = new Border;
    art->Background(Artwork).CornerRadius(size * 0.25).Size(size, size).AccessibleName(name);
    art->SetHorizontalAlignment(HorizontalAlignment::Center);
    art->SetVerticalAlignment(VerticalAlignment::Center);
    art->SetHitTestVisible(false);
    return art;
}

/// Music, as the media feature will show it: the artwork left, a level meter right, the artwork in the bubble.
class StandInMusic final : public ILiveActivityPresenter {
public:
    // The same for every closed shape, although the artwork in CreateViews does shrink with the
    // row height.
    ActivityFootprint Footprint(const ClosedPill&) override { return {44, 0}; }

    std::unique_ptr<LiveActivityViews> CreateViews(const ClosedPill& pill) override
    {
        auto views = std::make_unique<LiveActivityViews>();
        auto* left = new Border;
        // The artwork stays 8 below the row height and never exceeds 24: a row of 28 gives 20, and
        // from 32 upwards it is 24.
        left->SetChild(
            ArtworkSquare(std::min(24.0, pill.RowHeight - 8), QStringLiteral("Stand-in music artwork")));
        views->LeftWing = left;
        auto* right = new Border;
        auto& bars = right->Set<StackPanel>(Orientation::Horizontal).Spacing(3);
        bars.HAlign(HorizontalAlignment::Center).VAlign(VerticalAlignment::Center);
        // Four bars of fixed heights that do not move: with the spacing they take 4 * 3 + 3 * 3 =
        // 21 across, and the tallest is 16.
        for (const double height : {8.0, 14.0, 10.0, 16.0})
            bars.Add<Border>().Background(ActivityVisuals::Brush(Artwork, 1)).CornerRadius(1.5).Size(3, height);
        right->AccessibleName(QStringLiteral("Stand-in music meter"));
        views->RightWing = right;
        return views;
    }

    // Goes together with CreateCompactView below. The timer overrides neither and so keeps the
    // interface's defaults.
    bool HasCompactView() const override { return true; }

    std::unique_ptr<LiveActivityCompactView> CreateCompactView(double size) override
    {
        auto compact = std::make_unique<LiveActivityCompactView>();
        compact->View = ArtworkSquare(size, QStringLiteral("Stand-in album art in the bubble"));
        return compact;
    }
};

/// A running timer, as the timers feature will show it: its glyph left and the time left right.
class StandInTimer final : public ILiveActivityPresenter {
public:
    ActivityFootprint Footprint(const ClosedPill&) override { return {64, 0}; }

    std::unique_ptr<LiveActivityViews> CreateViews(const ClosedPill&) override
    {
        auto views = std::make_unique<LiveActivityViews>();
        auto* left = new Border;
        left->SetChild(ActivityVisuals::Icon(Glyphs::Stopwatch, 15, ActivityVisuals::Brush(TimerOrange, 1)));
        left->AccessibleName(QStringLiteral("Stand-in timer"));
        views->LeftWing = left;
        auto* right = new Border;
        // A fixed text that nothing here counts down, so the wing looks the same however long the
        // journey takes.
        TextBlock* time = ActivityVisuals::Text(QStringLiteral("4:59"), 14, QFont::DemiBold,
                                                ActivityVisuals::Brush(TimerOrange, 1), true);
        time->SetHorizontalAlignment(HorizontalAlignment::Center);
        right->SetChild(time);
        right->AccessibleName(QStringLiteral("Stand-in timer time"));
        views->RightWing = right;
        return views;
    }
};

class StageFeature final : public IFeatureModule {
public:
    void Register(FeatureHost& host) override
    {
        WorkspaceDefinition widgets;
        widgets.TitleKey = "Widgets";
        widgets.Glyph = QString(QChar(Glyphs::AllApps));
        widgets.Size = [](const WorkspaceContext&) { return Size2{460, 150}; };
        widgets.Create = [](const WorkspaceContext&) {
            auto* card = new Border;
            card->Background(QColor(10, 132, 255)).CornerRadius(18).Margin({16, 8, 16, 8});
            return static_cast<Element*>(card);
        };
        host.Workspaces[VorleMode::Quib] = widgets;
        // Only queued here: the center is first asked for when the host runs its Started
        // callbacks, not while modules are still registering.
        host.Started.push_back([] {
            LiveActivityCenter& center = LiveActivityCenter::Instance();
            center.Register(LiveActivity::Media, std::make_unique<StandInMusic>());
            center.Register(LiveActivity::TimerRunning, std::make_unique<StandInTimer>());
        });
    }
};

/// Applies the lines of the control file that are new since the last look.
void FollowControl(int& applied)
{
    // The whole file is read again on each look. Until the journey has written it there is nothing
    // to do, and the count stays as it was.
    const auto bytes = Files::Read(AppPaths::Data("control.txt"));
    if (!bytes)
        return;
    // Empty lines are dropped before counting, so the count refers to the remaining lines. The
    // file may only grow: after three applied lines, a file rewritten with two would have nothing
    // applied.
    const QStringList lines = QString::fromUtf8(*bytes).split('\n', Qt::SkipEmptyParts);
    for (; applied < lines.size(); ++applied) {
        const QStringList words = lines[applied].trimmed().split(' ');
        // Exactly two words, parted by one space: "show Media" passes, while a second space
        // between them makes three parts and is refused. The size is checked first, so the second
        // word is read only when it exists.
        const auto activity = words.size() == 2 ? ParseEnum<LiveActivity>(words[1]) : std::nullopt;
        if (!activity || (words[0] != "show" && words[0] != "hide")) {
            // The loop still counts a refused line, so it is logged once and not again on every
            // look.
            Log::Info("stage: cannot follow \"{0}\"", lines[applied]);
            continue;
        }
        Log::Info("stage: {0}", lines[applied].trimmed());
        // The check above leaves only "show" and "hide", so whatever is not "show" switches the
        // activity off.
        LiveActivityCenter::Instance().Active().Set(*activity, words[0] == "show");
    }
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    // Set before the log, the fonts and the settings ask AppPaths for their places. A stage in
    // /build/stage gets /build/app; the path is only tidied as text.
    AppPaths::SetProgramFolder(QDir::cleanPath(QApplication::applicationDirPath() + "/../app"));
    Log::Open(Log::DefaultPath());
    Fonts::LoadFolder(AppPaths::Asset("Fonts"));
    AccessibleElementList elements(&application);

    auto store = SettingsStore::Load(AppPaths::Data("settings.json"));
    const bool pill = application.arguments().contains("--pill");
    // Written on every start, also without --pill, so a layout left in settings.json by an earlier
    // run does not carry over. The other general settings keep their stored values.
    store->Update<GeneralSettings>(QStringLiteral("generalSettings"), [&](GeneralSettings settings) {
        settings.LayoutStyle = pill ? VorleLayoutStyle::Pill : VorleLayoutStyle::Vorle;
        // The island stays over full-screen programs, so that what the activities do there shows.
        settings.ShowInFullscreen = FullscreenOption::AllMonitors;
        return settings;
    });

    for (const QString& argument : application.arguments()) {
        if (!argument.startsWith("--hidden-in-fullscreen="))
            continue;
        // Takes what follows the first equals sign. A name that is no activity changes nothing; a
        // valid one replaces the whole list, so of several such arguments the last valid one
        // counts.
        if (const auto activity = ParseEnum<LiveActivity>(argument.section('=', 1)))
            store->Update<LiveActivitiesSettings>(LiveActivitySettingsKeys::LiveActivities,
                                                  [&](LiveActivitiesSettings settings) {
                                                      settings.LiveActivitiesHiddenInFullscreen = {*activity};
                                                      return settings;
                                                  });
    }

    const std::vector<FeatureModule> modules = {
        {"LiveActivitiesFeature",
         [] { return std::unique_ptr<IFeatureModule>(std::make_unique<LiveActivitiesFeature>()); }},
        {"StageFeature", [] { return std::unique_ptr<IFeatureModule>(std::make_unique<StageFeature>()); }},
    };
    // Comes after the settings are written and before the overlays are built, so both start from
    // the values chosen on the command line.
    FeatureRegistry::Initialize(*store, modules);

    // The settings request is only logged, as the stage has no settings window. The quit request
    // ends the event loop below, which leads on to the shutdown calls.
    OverlayManager overlays(
        *store, [] { Log::Info("stage: settings"); }, [] { QApplication::quit(); });
    overlays.Start(false, false);

    // Starts at zero, so lines already in the file when the stage starts are applied too. The
    // timer's callback holds a reference to it, so it is declared first and outlives the timer.
    int applied = 0;
    Timer control;
    control.Repeat(100ms, [&] { FollowControl(applied); });

    // The exit code is kept so that the features and then the overlays can shut down while the
    // store and the application still exist.
    const int code = QApplication::exec();
    FeatureRegistry::Shutdown();
    overlays.Shutdown();
    return code;
}
