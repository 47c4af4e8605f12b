#include "support/Journey.h"
#include "support/Support.h"

#include "VorleQuib.Core/Basics/Files.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <filesystem>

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
    journey.Get("Are we still on for lunch tomorrow?", 5s);
    journey.Get("Photo", 5s);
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

namespace {

/// The program's folder again, made afresh, with the journeys' stand-in where the chat bridge goes; everything
/// else is the program's own.
QString ProgramWithStandInBridge()
{
    const QFileInfo program(Journey::AppProgram());
    const QDir source = program.absoluteDir();
    // Beside the program's own folder, so that the screenshots land beside the others.
    QDir target(source.absoluteFilePath("../app-with-stand-in-bridge"));
    target.removeRecursively();
    EXPECT_TRUE(target.mkpath("."));
    for (const QFileInfo& entry : source.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        if (entry.fileName() == "WhatsApp")
            continue;
        // The program finds its folder from its own file, so that one is a hard link, which costs no room; the
        // rest may be symbolic links.
        if (entry.fileName() == program.fileName()) {
            std::filesystem::create_hard_link(entry.absoluteFilePath().toStdString(),
                                              target.filePath(entry.fileName()).toStdString());
        } else {
            EXPECT_TRUE(QFile::link(entry.absoluteFilePath(), target.filePath(entry.fileName())));
        }
    }
    // The bridge's folder keeps the libraries shipped beside it, which the stand-in needs on Windows too.
    EXPECT_TRUE(target.mkdir("WhatsApp"));
    const QString bridge = "Telvaris" + QString(Journey::UnderWine() ? ".exe" : "");
    for (const QFileInfo& entry :
         QDir(source.filePath("WhatsApp")).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        if (entry.fileName() != bridge) {
            EXPECT_TRUE(QFile::link(entry.absoluteFilePath(), target.filePath("WhatsApp/" + entry.fileName())));
        }
    }
    EXPECT_TRUE(QFile::copy(Journey::TestProgram("StandInChatBridge"), target.filePath("WhatsApp/" + bridge)));
    return target.filePath(program.fileName());
}

} // namespace

TEST(Chat, AReplyTypedIntoTheCardGoesToTheBridgeAndTheRowLeavesAfterItsResult)
{
    QTemporaryDir folder;
    const QString heard = folder.filePath("heard.txt");
    Journey journey(
        {.Program = ProgramWithStandInBridge(),
         .Arguments = {"--settings:WhatsApp"},
         // Under Wine the stand-in reads the path as Windows does, where the Unix tree is the drive Z:.
         .Environment = {{"VORLEQUIB_STAND_IN_BRIDGE_LOG", (Journey::UnderWine() ? "Z:" : "") + heard}}});
    journey.Click("I understand, continue");
    journey.Click("Connect");
    ASSERT_TRUE(journey.WaitForLog("whatsapp: connected")) << LogOf(journey).toStdString();

    const AccessibleElement row = journey.Get("Ana Lima, Lunch at noon?");
    journey.Screenshot("message");
    journey.MoveTo(row.Centre());
    const AccessibleElement attach = journey.Get("Send a file", 5s);
    const AccessibleElement voice = journey.Get("Record a voice message", 5s);
    journey.Click(QPoint((attach.Bounds.right() + voice.Bounds.left()) / 2, attach.Centre().y()));
    ASSERT_TRUE(journey.WaitForLog("whatsapp reply: ")) << LogOf(journey).toStdString();
    journey.Type("On my way");
    journey.Get("Send", 5s);
    journey.Screenshot("typed");
    journey.Keys("Return");
    // The reply is on its way until the bridge answers, a second later.
    journey.Screenshot("sending");

    // The bridge is asked to send it to that chat, the row says it was sent, and leaves 1.6 s after the result.
    ASSERT_TRUE(journey.WaitFor(
        [&] { return Files::Read(heard).value_or(QByteArray()).contains("\"cmd\":\"send\""); }));
    const QByteArray sent = *Files::Read(heard);
    EXPECT_TRUE(sent.contains("\"text\":\"On my way\"")) << sent.toStdString();
    EXPECT_TRUE(sent.contains("\"chat\":\"4915550101@s.whatsapp.net\"")) << sent.toStdString();
    // It shows for 1.6 s only, so one look at the screen at a time rather than two that agree.
    const auto shows = [&](const QString& name) {
        for (const AccessibleElement& element : journey.Elements())
            if (element.Name == name && !element.Bounds.isEmpty())
                return true;
        return false;
    };
    ASSERT_TRUE(journey.WaitFor([&] { return shows("Ana Lima, You: On my way"); }, 5s));
    journey.Screenshot("sent");
    EXPECT_TRUE(journey.WaitFor([&] { return !shows("Ana Lima, You: On my way"); }, 10s));
    EXPECT_TRUE(journey.WaitFor([&] { return !shows("Message from Ana Lima"); }, 10s));
}
