/*
 * Drives the presenter with a fake player and checks where the three layers of its island view sit
 * and how far its footprint reaches below. The views are created only once the service reports the
 * playing track. One view tree is then updated twice, at rest and under the pointer, so the second
 * set of positions depends on the event raised before it.
 */
#include "VorleQuib.App/Features/Media/MediaActivityPresenter.h"
#include "VorleQuib.App/Features/Media/Service/MediaService.h"
#include "VorleQuib.App/Features/Media/SessionDoubles.h"
#include "VorleQuib.Core/Overlay/IslandActivityLayout.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Ui/Core/Element.h"

#include "support/Support.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace VorleQuib;
using Testing::FakeManager;
using Testing::FakeSession;

TEST(MediaActivityPresenter, KeepsEachIslandLayerCentredInTheWidthOfItsForm)
{
    QTemporaryDir folder;
    const auto store = SettingsStore::Load(folder.filePath("settings.json"));
    MediaService service;
    auto owned = std::make_unique<FakeManager>();
    // The service takes ownership of the manager, so a raw pointer is kept for adding the session
    // afterwards.
    FakeManager* manager = owned.get();
    service.Use(std::move(owned));
    auto player = std::make_shared<FakeSession>("mpv");
    manager->Set({player});
    player->Play("Song");
    ASSERT_TRUE(WaitUntil([&] { return service.Track().Title == "Song"; }));

    MediaActivityPresenter presenter(service, *store);
    const ClosedPill pill{.Width = 200, .RowHeight = 32, .Island = true};
    const std::unique_ptr<LiveActivityViews> views = presenter.CreateViews(pill);
    ASSERT_TRUE(views->Full);
    const auto layers = views->Full->Children();
    ASSERT_EQ(layers.size(), 3u) << "the strip, the card and the player";
    // The pill's 200 plus one wing on either side.
    const double compact = pill.Width + 2 * IslandActivityLayout::CompactWing(22, 23.9);
    const double expanded = 374.34;

    // The compact strip: the card and the player wait centred over it.
    views->Update(pill);
    EXPECT_DOUBLE_EQ(layers[0]->CanvasPosition().x(), 0);
    // Half the difference of the widths centres a layer; the offset is negative when the layer is
    // the wider one.
    EXPECT_DOUBLE_EQ(layers[1]->CanvasPosition().x(), (compact - expanded) / 2);
    EXPECT_DOUBLE_EQ(layers[2]->CanvasPosition().x(), (compact - expanded) / 2);

    // Under the pointer the player fills the width, and the strip fades out where it was.
    PointerArgs pointer;
    views->Full->PointerEntered.Raise(pointer);
    views->Update(pill);
    EXPECT_DOUBLE_EQ(presenter.Footprint(pill).Below, 163);
    EXPECT_DOUBLE_EQ(layers[0]->CanvasPosition().x(), (expanded - compact) / 2);
    EXPECT_DOUBLE_EQ(layers[1]->CanvasPosition().x(), 0);
    EXPECT_DOUBLE_EQ(layers[2]->CanvasPosition().x(), 0);
    views->Full->PointerExited.Raise(pointer);
    // Nothing in this test adopts the view tree, so it is deleted by hand.
    delete views->Full;
}
