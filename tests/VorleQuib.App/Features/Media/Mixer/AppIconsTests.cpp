#include "VorleQuib.App/Features/Media/Mixer/AppIcons.h"
#include "VorleQuib.Core/Basics/Errors.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "support/Support.h"

#include <atomic>
#include <mutex>

#include <gtest/gtest.h>

using namespace VorleQuib;

namespace {

QImage Coloured(Qt::GlobalColor colour)
{
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

/// Programs that the icon sources know: process 10 is "Player" with a red icon, process 20 has no readable
/// executable, and process 30's icon turns up only on the second look.
struct Fixture {
    std::mutex mutex;
    QStringList named;
    std::atomic<int> looksAt30 = 0;
    QStringList log;

    Fixture()
    {
        Log::Listen([this](const QString& line) {
            const std::scoped_lock lock(mutex);
            log << line;
        });
        AppIcons::Use(
            {.ImagePath = [](std::int32_t id, std::uint32_t* error) -> std::optional<QString> {
                 if (id == 20) {
                     *error = 5;
                     return std::nullopt;
                 }
                 return QString("/programs/%1").arg(id);
             },
             .ProcessesNamed =
                 [this](const QString& name) {
                     const std::scoped_lock lock(mutex);
                     named << name;
                     return name == "Player" ? std::vector<std::int32_t>{20, 10} : std::vector<std::int32_t>{};
                 },
             .ForExecutable = [this](const QString& path, int) -> std::optional<QImage> {
                 if (path.endsWith("/10"))
                     return Coloured(Qt::red);
                 if (path.endsWith("/30") && ++looksAt30 >= 2)
                     return Coloured(Qt::blue);
                 return std::nullopt;
             },
             .ForPackagedApp = [](const QString&, int) -> std::optional<QImage> { throw Error("no logo"); },
             .WaitsAfterIcon = {0s},
             .WaitsAfterNone = {0s, 0s}});
    }
    ~Fixture() { Log::Listen({}); }

    QImage Await(const IconTask::Ptr& task)
    {
        EXPECT_TRUE(WaitUntil([&] { return task->IsDone(); }));
        return task->Result();
    }
    bool Logged(const QString& text)
    {
        const std::scoped_lock lock(mutex);
        return std::any_of(log.begin(), log.end(), [&](const QString& line) { return line.contains(text); });
    }
};

} // namespace

TEST(AppIcons, FindsADesktopProgramByItsExecutableAndSharesTasksByKey)
{
    Fixture f;
    const IconTask::Ptr player = AppIcons::ForAppId("Player.EXE");
    EXPECT_EQ(AppIcons::ForAppId("Player.EXE"), player);
    // The first process has no path and is passed over; the second gives the icon.
    EXPECT_EQ(f.Await(player).pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(f.named, QStringList{"Player"});
    EXPECT_TRUE(f.Logged("media: no path for process 20 (error 5)"));

    // A packaged application whose logo fails gives none and says why.
    EXPECT_TRUE(f.Await(AppIcons::ForAppId("Vendor.App_1!Main")).isNull());
    EXPECT_TRUE(f.Logged("media: no icon for app:Vendor.App_1!Main: Error: no logo"));
    EXPECT_TRUE(f.Await(AppIcons::ForAppId("")).isNull());
}

TEST(AppIcons, ASettledIconReplacesTheFirstOneWhenItComesLater)
{
    Fixture f;
    const IconTask::Ptr first = AppIcons::ForProcess(30, "late.exe");
    EXPECT_TRUE(f.Await(first).isNull());
    const QImage settled = f.Await(AppIcons::ForProcessSettled(30, "late.exe"));
    EXPECT_EQ(settled.pixelColor(0, 0), QColor(Qt::blue));
    // Later requests for the process get the newer icon.
    EXPECT_EQ(f.Await(AppIcons::ForProcess(30, "late.exe")).pixelColor(0, 0), QColor(Qt::blue));

    // A process that never shows an icon gives up after the last attempt.
    EXPECT_TRUE(f.Await(AppIcons::ForProcessSettled(20, "gone.exe")).isNull());
    EXPECT_TRUE(f.Logged("media: gave up on the icon for gone.exe"));
}
