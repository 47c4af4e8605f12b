/*
 * Covers the way from a track to the lyric line on screen: parsing timed text, finding the current
 * line and its scroll window, ranking the lyrics service's records, and the loader that joins
 * lookup, cache and status. All but the loader are tested as plain calculations. The loader talks
 * to a loopback server whose answers are swapped between loads, so the order of its steps matters.
 * A 404 from /api/get leads on to /api/search, while 429 or 503 ends the lookup as a failure.
 */
#include "VorleQuib.Core/Media/LyricsLookup.h"
#include "VorleQuib.Core/Media/MediaTrack.h"

#include "support/LoopbackServer.h"
#include "support/Support.h"

#include <gtest/gtest.h>

using namespace VorleQuib;

namespace {

std::vector<std::pair<double, QString>> Lines(const QString& lrc)
{
    std::vector<std::pair<double, QString>> lines;
    for (const LyricLine& line : LrcParser::Parse(lrc).Lines)
        lines.emplace_back(line.Time, line.Text);
    return lines;
}

using Parsed = std::vector<std::pair<double, QString>>;

} // namespace

TEST(LrcParser, ReadsTimeTagsAndTheOffset)
{
    const struct {
        const char* lrc;
        Parsed lines;
    } cases[] = {
        {"[00:12.00][00:45.50]Chorus", {{12, "Chorus"}, {45.5, "Chorus"}}},
        {"[ar:Someone][length: 03:25][00:01.00]x", {{1, "x"}}},
        {"[offset:+500]\n[00:00.30]a\n[00:02.00]b", {{0, "a"}, {1.5, "b"}}},
        // A number with a thousands separator is no number: the offset is left out.
        {"[offset:1,000]\n[00:02.00]a", {{2, "a"}}},
        {"[01:02:50]x", {{62.5, "x"}}},
        {"[01:02,5]x", {{62.5, "x"}}},
        {"[aa:bb]x", {}},
        {"[00:01.00]a [00:02.00]", {{1, "a [00:02.00]"}}},
        {"[00:03.00]c\r\n[00:01.00]a\n[00:01.00]b\n[00:04.00]", {{1, "a"}, {1, "b"}, {3, "c"}, {4, ""}}},
        {"no tags at all", {}},
    };
    for (const auto& [lrc, lines] : cases)
        EXPECT_EQ(Lines(lrc), lines) << lrc;
}

TEST(SyncedLyrics, FindsTheCurrentLineAndItsNeighbours)
{
    const SyncedLyrics lyrics = LrcParser::Parse("[00:01.00]a\n[00:02.00]b\n[00:02.00]c\n[00:05.00]d");
    // The answer is the last line that has already begun: none at 0.99, and still the final line
    // at 99.
    EXPECT_EQ(lyrics.LineIndexAt(0.99), std::nullopt);
    EXPECT_EQ(lyrics.LineIndexAt(1), 0u);
    EXPECT_EQ(lyrics.LineIndexAt(2), 2u) << "the last of equal times";
    EXPECT_EQ(lyrics.LineIndexAt(99), 3u);
    EXPECT_EQ(SyncedLyrics{}.LineIndexAt(3), std::nullopt);

    // The arguments are index, count and reach: 5 + 2 is cut to the last index, 6. Index -1 stands
    // before the first line, and -7 is raised to -1 before the reach is added, giving 1 as the
    // upper end.
    EXPECT_EQ(LyricsScroll::Range(5, 7, 2), std::pair(3, 6));
    EXPECT_EQ(LyricsScroll::Range(-1, 1, 2), std::pair(-1, 0));
    EXPECT_EQ(LyricsScroll::Range(-7, 5, 2), std::pair(-1, 1));
    // The current line is centred: (100 - 30) / 2 = 35. The line above starts at 35 - 10 - 20 = 5,
    // the one below at 35 + 30 + 10 = 75.
    EXPECT_EQ(LyricsScroll::Tops({20, 30, 20}, 1, 100, 10), (std::vector<double>{5, 35, 75}));
    EXPECT_TRUE(LyricsScroll::Tops({}, 0, 100, 10).empty());
}

TEST(LrclibRules, ChoosesTheRecordThatFitsTheTrack)
{
    using Record = LrclibRules::Record;
    const LyricsQuery query{"Song", "Artist", "Album", 200};
    const Record far{"Song", "Artist", "Other", 190, false, "[00:01.00]far"};
    const Record near{"Song", "Artist", "Other", 203, false, "[00:01.00]near"};
    const Record sameAlbum{"Song", "Artist", "album", 197, false, "[00:01.00]album"};
    const Record instrumental{"Song", "Artist", "Album", 200, true, ""};
    const Record plain{"Song", "Artist", "Album", 200, false, ""};

    // Reduces a result to one word; every record with timed text above has a single line, so its
    // first line identifies it.
    const auto text = [&](const std::vector<Record>& records) {
        const auto result = LrclibRules::BestResult(records, query);
        if (!result)
            return QString("none");
        if (result->Kind == LyricsLookupKind::Instrumental)
            return QString("instrumental");
        return result->Lyrics->Lines.front().Text;
    };
    EXPECT_EQ(text({far, near}), "near");
    // Both are 3 s away from 200, so the album decides, ignoring case and list order.
    EXPECT_EQ(text({near, sameAlbum}), "album");
    EXPECT_EQ(text({plain, instrumental}), "instrumental");
    // The plain record has no timed text and the other is 10 s off, so neither is taken.
    EXPECT_EQ(text({plain, far}), "none");

    EXPECT_EQ(LrclibRules::SimplifiedTitle("Song (Remastered 2011) - Live"), "Song");
    // A title that is bracketed as a whole stays, since cutting it would leave nothing to search
    // for.
    EXPECT_EQ(LrclibRules::SimplifiedTitle("(Intro)"), "(Intro)");
    EXPECT_EQ(LrclibRules::PrimaryArtist("Artist feat. Other"), "Artist");
    EXPECT_EQ(LrclibRules::PrimaryArtist("A & B, C"), "A");

    const QUrl base("http://127.0.0.1:1");
    // The ampersand has to be encoded or it would end the artist parameter. The length 200.5 is
    // rounded to 201, and an empty album is still sent.
    EXPECT_EQ(LrclibRules::ExactMatchUrl(base, {"A B", "C&D", "", 200.5}).query(QUrl::FullyEncoded),
              "track_name=A%20B&artist_name=C%26D&album_name=&duration=201");
    EXPECT_FALSE(LrclibRules::ExactMatchUrl(base, {"A", "B", "", std::nullopt}).query().contains("duration"));
}

TEST(LyricsLoader, CachesWhatWasFoundButNeverAServiceFailure)
{
    LoopbackServer server;
    const MediaTrack track{"Song", "Artist", "Album", "mpv"};
    LyricsLoader loader(std::make_unique<LrclibLyricsProvider>(
                            server.Address(), LrclibRules::UserAgent("2.1", "https://home.example")),
                        [] { return std::optional(200.0); });
    const auto settle = [&](LyricsStatus status) {
        return WaitUntil([&] { return loader.Status() == status; });
    };

    // A busy or broken service is a failure, shown as such and asked again next time.
    for (const int status : {429, 503}) {
        server.Answer("*", {.Status = status});
        loader.Load(track);
        ASSERT_TRUE(settle(LyricsStatus::Failed)) << status;
    }
    EXPECT_EQ(server.Count("/api/search"), 0);

    // These answers for single paths take precedence over the "*" answer, which is still 503.
    server.Answer("/api/get", {.Status = 404});
    server.Answer("/api/search",
                  {.Body = R"([{"trackName":"Song","duration":201,"syncedLyrics":"[00:01.00]Hi"}])"});
    loader.Load(track);
    // Load returns before the answer arrives, so the state in between can be seen here.
    EXPECT_EQ(loader.Status(), LyricsStatus::Loading);
    ASSERT_TRUE(settle(LyricsStatus::Synced));
    EXPECT_EQ(loader.Lyrics()->Lines.front().Text, "Hi");
    const auto requests = server.Requests();
    EXPECT_EQ(requests.back().Headers.value("user-agent"), "VorleQuib v2.1 (https://home.example)");
    EXPECT_EQ(LrclibRules::UserAgent("", ""), "VorleQuib v1.0") << "a build without a home page names none";

    // The same song again, from the cache, even after another track.
    server.Answer("/api/search", {.Body = "[]"});
    loader.Load({"Other", "Artist", "", "mpv"});
    ASSERT_TRUE(settle(LyricsStatus::NotFound));
    const std::size_t asked = server.Requests().size();
    loader.Load(track);
    // No waiting is needed, because a cached result is set within Load. The search now answers
    // with an empty list, so asking again would have ended in NotFound.
    EXPECT_EQ(loader.Status(), LyricsStatus::Synced);
    EXPECT_EQ(server.Requests().size(), asked);

    loader.Reset();
    EXPECT_EQ(loader.Status(), LyricsStatus::Idle);
    EXPECT_FALSE(loader.TrackKey());
}
