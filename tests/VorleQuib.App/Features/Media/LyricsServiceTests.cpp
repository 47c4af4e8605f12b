/*
 * Checks how a version becomes text and what the shared lyrics loader sends and reads. The second
 * test puts a loopback server behind the service's address, sets the program's version and
 * prepares an answer before it asks for the loader, then loads one track and inspects the request
 * that arrived.
 */
#include "VorleQuib.App/Features/Media/LyricsService.h"
#include "VorleQuib.Core/Media/LyricsLookup.h"
#include "VorleQuib.Core/Media/MediaTrack.h"
#include "VorleQuib.Core/Net/ServiceAddresses.h"

#include "support/LoopbackServer.h"
#include "support/Support.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace VorleQuib;

TEST(LyricsService, NamesThreePartsOfTheProgramsVersion)
{
    // A missing third part becomes 0, so 3.1 gives 3.1.0; a fourth part is dropped.
    const struct {
        const char* version;
        const char* text;
    } cases[] = {{"2.4.1.77", "2.4.1"}, {"3.1", "3.1.0"}, {"", ""}, {"not a version", ""}};
    for (const auto& [version, text] : cases)
        EXPECT_EQ(LyricsService::VersionText(version), text) << version;
}

TEST(LyricsService, AsksTheServiceAtItsAddressWithTheProgramsVersion)
{
    LoopbackServer server;
    ServiceAddresses().AddDefault(LyricsService::ServiceName, server.Address());
    QCoreApplication::setApplicationVersion("2.4.1.77");
    server.Answer("/api/get", {.Body = R"({"trackName":"Song","syncedLyrics":"[00:01.00]Hello"})"});

    LyricsLoader& loader = LyricsService::Loader();
    EXPECT_EQ(&loader, &LyricsService::Loader()) << "one loader for every player";
    loader.Load({"Song", "Singer", "Album", "mpv"});
    ASSERT_TRUE(WaitUntil([&] { return loader.Status() == LyricsStatus::Synced; }));
    EXPECT_EQ(loader.Lyrics()->Lines.front().Text, "Hello");
    const auto requests = server.Requests();
    // Stops the test before front() is called on an empty list.
    ASSERT_FALSE(requests.empty());
    EXPECT_TRUE(requests.front().Headers.value("user-agent").startsWith("VorleQuib v2.4.1"))
        << requests.front().Headers.value("user-agent").toStdString();
}
