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

TEST(Chat, TheSampleShowsAPhotoThenATextThenAVoiceNote)
{
    Journey journey({.Arguments = {"--settings:WhatsApp"}});
    journey.Click("I understand, continue");
    journey.Click("Show sample");

    // The photo at once, the text 2.2 s later in the same conversation, a voice note of another 2.4 s later.
    journey.Get("Ysolde, Photo", 5s);
    journey.Screenshot("sample-photo");
    journey.Get("Ysolde, Photo\nAre we still on for lunch tomorrow?", 5s);
    journey.Screenshot("sample-text");
    journey.Get("Teodor, Voice message", 5s);
    journey.Get("Play", 5s);
    journey.Screenshot("sample-voice");

    // Hovering the card shows the reply field for the conversation under the pointer.
    journey.MoveTo(journey.Get("Teodor, Voice message").Centre());
    journey.Get("Record a voice message", 5s);
    journey.Screenshot("sample-reply");

    // Left alone it folds to its wings, then goes.
    journey.MoveTo({5, 700});
    journey.Get("Message from Teodor", 20s);
    EXPECT_FALSE(journey.Find("Teodor, Voice message", 1s));
    journey.Screenshot("sample-folded");
    EXPECT_TRUE(journey.WaitFor([&] { return !journey.Find("Message from Teodor", 1s); }, 20s));
}
