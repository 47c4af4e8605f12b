/*
 * Checks that a badge ignores an icon that arrives too late, and that the player widget shows its
 * badge only while playback progress is on. Substitute lookups turn a program's name into a
 * process id, the id into a path and the path into a plain coloured image, so one pixel tells
 * whose icon is shown. A shared flag holds one program's icon back until a test lets it go.
 */
#include "VorleQuib.App/Features/Media/Controls/AppBadge.h"
#include "VorleQuib.App/Features/Media/MediaPlayerWidget.h"
#include "VorleQuib.App/Features/Media/Mixer/AppIcons.h"
#include "VorleQuib.App/Features/Media/Service/MediaService.h"
#include "VorleQuib.App/Features/Media/SessionDoubles.h"
#include "VorleQuib.Ui/Fixtures.h"

#include "support/Support.h"

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

using namespace VorleQuib;
using Testing::FakeManager;
using Testing::FakeSession;

namespace {

/// Desktop programs by name: "mpv" has a green icon, "quick" a blue one, and "slow" a red one that arrives only
/// once the test lets it.
std::atomic<bool> releaseSlow = false;

// Installs the substitute lookups. The id chosen by name ends the path, which picks the colour:
// "quick" gives 2, then /programs/2, then blue.
struct Icons {
    Icons()
    {
        // Needed for each test, because the destructor of an earlier fixture leaves the flag true.
        releaseSlow = false;
        AppIcons::Use(
            {.ImagePath = [](std::int32_t id, std::uint32_t*) -> std::optional<QString> {
                 return QString("/programs/%1").arg(id);
             },
             .ProcessesNamed =
                 [](const QString& name) {
                     return std::vector<std::int32_t>{name == "slow" ? 1 : name == "quick" ? 2 : 3};
                 },
             .ForExecutable = [](const QString& path, int) -> std::optional<QImage> {
                 QImage image(4, 4, QImage::Format_ARGB32);
                 if (path.endsWith("/1")) {
                     // Blocks the thread that looks up the icon, so the flag must be set before a
                     // test waits for this task.
                     while (!releaseSlow)
                         std::this_thread::sleep_for(5ms);
                     image.fill(Qt::red);
                 } else {
                     image.fill(path.endsWith("/2") ? Qt::blue : Qt::green);
                 }
                 return image;
             },
             .ForPackagedApp = [](const QString&, int) -> std::optional<QImage> { return std::nullopt; }});
    }
    // Lets a waiting lookup finish even when a failed assertion ends the test early; its loop
    // would otherwise never end.
    ~Icons() { releaseSlow = true; }
};

// A badge without an image gives an invalid colour, which equals none of the expected ones.
QColor Shown(const AppBadge& badge)
{
    return badge.HasSource() ? badge.Source().pixelColor(0, 0) : QColor();
}

} // namespace

TEST(AppBadge, DropsTheIconOfAnApplicationThatIsNoLongerShown)
{
    const Icons icons;
    Testing::Room room{QSizeF(100, 100)};
    auto& badge = room.Root->Add<AppBadge>(30, 6);
    EXPECT_TRUE(badge.IsCollapsed());

    badge.Show("slow.exe");
    badge.Show("quick.exe");
    ASSERT_TRUE(WaitUntil([&] { return !badge.IsCollapsed(); }));
    EXPECT_EQ(Shown(badge), QColor(Qt::blue));

    // The earlier application's icon arrives last and is not shown over the later one.
    releaseSlow = true;
    // Tasks are shared by key, so this is the lookup that the badge started, not a second one.
    const IconTask::Ptr slow = AppIcons::ForAppId("slow.exe");
    ASSERT_TRUE(WaitUntil([&] { return slow->IsDone(); }));
    // Gives a late icon the chance to reach the badge before the colour is checked again.
    RunPendingEvents();
    EXPECT_EQ(Shown(badge), QColor(Qt::blue));

    badge.Show({});
    EXPECT_TRUE(badge.IsCollapsed());
}

TEST(MediaPlayerWidget, ShowsThePlayersIconOnlyInTheExpandedLayout)
{
    const Icons icons;
    MediaService service;
    auto session = std::make_shared<FakeSession>("mpv");
    auto manager = std::make_unique<FakeManager>();
    manager->List = {session};
    service.Use(std::move(manager));
    session->Play("Song");
    ASSERT_TRUE(WaitUntil([&] { return service.Track().Title == "Song"; }));

    Testing::Room room{QSizeF(360, 160)};
    auto& widget = room.Root->Add<MediaPlayerWidget>(service);
    room.Layout();
    EXPECT_TRUE(widget.Badge().IsCollapsed());

    service.ApplySettings({.ShowPlaybackProgress = true});
    ASSERT_TRUE(WaitUntil([&] { return !widget.Badge().IsCollapsed(); }));
    EXPECT_EQ(Shown(widget.Badge()), QColor(Qt::green));
    EXPECT_EQ(widget.Badge().AppId(), "mpv");

    service.ApplySettings({.ShowPlaybackProgress = false});
    EXPECT_TRUE(widget.Badge().IsCollapsed());
}
