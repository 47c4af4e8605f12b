#include "support/Journey.h"
#include "support/Support.h"

#include "VorleQuib.Core/Basics/Files.h"

#include <QFileInfo>

using namespace VorleQuib;

namespace {

QString LogOf(Journey& journey)
{
    return journey.Log().join('\n');
}

} // namespace

TEST(Chat, AcceptsTheNoticeAndTriesToLinkThroughTheBridge)
{
    Journey journey({.Arguments = {"--settings:WhatsApp"}});
    journey.Get("I understand, continue");
    EXPECT_FALSE(journey.Find("Connect", 1s));
    journey.Screenshot("notice");

    journey.Click("I understand, continue");
    journey.Get("Connect");
    EXPECT_FALSE(journey.Find("I understand, continue", 1s));
    journey.Screenshot("not-connected");

    // The bridge shipped here has no client for the service, so linking fails and says so.
    journey.Click("Connect");
    ASSERT_TRUE(journey.WaitForLog("whatsapp: bridge started (pid ")) << LogOf(journey).toStdString();
    ASSERT_TRUE(journey.WaitForLog("whatsapp: bridge exited (")) << LogOf(journey).toStdString();
    journey.Get("Try again");
    journey.Screenshot("failed");
    const auto settings = Files::Read(journey.DataFolder() + "/settings.json");
    ASSERT_TRUE(settings);
    EXPECT_TRUE(settings->contains("\"riskAccepted\": true")) << settings->toStdString();
    EXPECT_TRUE(QFileInfo(journey.DataFolder() + "/WhatsApp").isDir());
}
