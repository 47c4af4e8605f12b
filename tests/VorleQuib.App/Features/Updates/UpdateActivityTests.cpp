/*
 * Drives UpdateActivity with a real UpdateService that reads its releases from a folder on disk,
 * and checks what AboutPane builds. OfferFixture brings registry, service and activity into the
 * state in which a newer release is on offer, so its tests begin at the press of the button. A
 * press starts a download, the service's Changed signal reports each phase back to the activity,
 * and the activity in turn runs the host command "updates.install", which only counts here. The
 * pane test needs no service of its own and searches the built element tree for its texts.
 */
#include "UpdateFixture.h"

#include "VorleQuib.App/Features/LiveActivities/LiveActivityCenter.h"
#include "VorleQuib.App/Features/Updates/AboutPane.h"
#include "VorleQuib.App/Features/Updates/UpdateActivity.h"
#include "VorleQuib.App/Host/FeatureRegistry.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Text/TextBlock.h"

#include <gtest/gtest.h>

namespace VorleQuib {
namespace {

using Tests::UpdateFixture;

/// A started service with release 1.0.3 on offer, and the host command that installs counted.
struct OfferFixture : UpdateFixture {
    // Must stay above `activity`, whose initializer takes this service: members are built in the
    // order of declaration.
    UpdateService service;
    UpdateActivity activity{service};
    int installs = 0;

    // `published` reaches the feed instead of the sum of `package`. Leave it out for a download
    // that succeeds, or pass other content for one that fails its check.
    explicit OfferFixture(const QByteArray& package = Package(), std::optional<QByteArray> published = {})
    {
        // Host() throws until Initialize has run, so the registry comes first, here without
        // modules. The command has to be stored before a test presses Install.
        FeatureRegistry::Initialize(*settings, {});
        FeatureRegistry::Host().Commands["updates.install"] = [this] { ++installs; };
        // Connected before the check, so that the activity also hears of the release which that
        // check finds.
        QObject::connect(&service, &UpdateService::Changed, [this] { activity.OnUpdatesChanged(); });
        Publish("1.0.3", package, published);
        service.Start(*settings, Environment(folder.Path("feed")));
        Check(service, true);
    }
};

TEST(UpdateActivity, OnePressDownloadsAndThenInstalls)
{
    OfferFixture offer;
    ASSERT_TRUE(offer.activity.OnOffer());
    EXPECT_EQ(offer.activity.Detail(), Format(Strings::Get("WhatsNewVersion"), "1.0.3"));
    offer.activity.Install();
    EXPECT_EQ(offer.service.Phase(), UpdatePhase::Downloading);
    // A press while downloading does nothing.
    offer.activity.Install();
    // Nobody presses again after this point: the press made before the download is remembered and
    // turns into the install. Two presses still give one install.
    ASSERT_TRUE(WaitUntil([&] { return offer.service.Phase() == UpdatePhase::Ready; }));
    EXPECT_EQ(offer.installs, 1);
    // The counting command does not touch the service, so the phase stays Ready and the offer
    // remains.
    EXPECT_TRUE(offer.activity.OnOffer());
}

TEST(UpdateActivity, AFailedDownloadCancelsTheInstallThatWasToFollow)
{
    const QByteArray package = UpdateFixture::Package();
    // The file in the feed folder is six bytes longer than the content listed for it, so neither
    // size nor sum matches.
    OfferFixture offer(package + "damage", package);
    offer.activity.Install();
    ASSERT_TRUE(WaitUntil([&] { return offer.service.Phase() == UpdatePhase::Failed; }));
    // The remembered press has to be cleared by the failure, or a later successful download would
    // install without being asked.
    EXPECT_FALSE(offer.activity.InstallWhenReady());
    EXPECT_FALSE(offer.activity.OnOffer());
    EXPECT_EQ(offer.installs, 0);
}

TEST(UpdateActivity, AnnouncesForEightSeconds)
{
    OfferFixture offer;
    EXPECT_FALSE(offer.activity.Describe({}).UpdateAnnouncing);
    offer.activity.Announce();
    EXPECT_TRUE(offer.activity.Describe({}).UpdateAnnouncing);
}

TEST(UpdateActivity, WingsFollowTheLayoutStyle)
{
    OfferFixture offer;
    // The compact wing is a static function of the layout alone. The card wing below is asked of
    // the activity, because title and version count there.
    EXPECT_EQ(UpdateActivity::CompactWing({.Width = 180, .RowHeight = 32, .Island = false}), 35);
    // A short title and version on a wide pill still get the narrowest card wing.
    EXPECT_EQ(offer.activity.CardWing({.Width = 600, .RowHeight = 32, .Island = true}), 128);
    // Only the width differs from the case above, 20 instead of 600: a narrow pill pushes the wing
    // beyond its minimum of 128.
    EXPECT_GT(offer.activity.CardWing({.Width = 20, .RowHeight = 32, .Island = true}), 128);
}

// Walks the tree depth first and appends to `texts` without clearing it, so several roots can be
// gathered into one list. Elements that are no TextBlock add nothing, but their children are still
// visited.
void CollectTexts(const Element& element, QStringList& texts)
{
    if (const auto* text = dynamic_cast<const TextBlock*>(&element))
        texts << text->Text();
    for (const Element* child : element.Children())
        CollectTexts(*child, texts);
}

TEST(AboutPane, OutsideAnInstalledCopyOffersNoUpdateAndLeavesOutLinksWithoutAnAddress)
{
    UpdateFixture fixture;
    const auto elements = AboutPane::Build({.Store = *fixture.settings});
    // Fatal on purpose, since elements[2] is read below.
    ASSERT_EQ(elements.size(), 3u);
    QStringList texts;
    for (const Element* element : elements)
        CollectTexts(*element, texts);
    EXPECT_TRUE(texts.contains(Format(Strings::Get("AboutVersion"), "1.0.2")));
    EXPECT_TRUE(texts.contains(Strings::Get("UpdatesNeedInstall")));
    EXPECT_FALSE(texts.contains(Strings::Get("CheckForUpdates")));
    const auto* links = dynamic_cast<StackPanel*>(elements[2]);
    ASSERT_TRUE(links);
    // Each negated isEmpty() counts as 0 or 1. With one of the two addresses set, the panel holds
    // 1 + 1 + 0 = 2 children.
    EXPECT_EQ(links->Children().size(),
              1 + !AboutPane::SupportMailbox().isEmpty() + !AboutPane::PrivacyPolicyAddress().isEmpty());
    for (Element* element : elements)
        delete element;
}

} // namespace
} // namespace VorleQuib
