/*
 * Turns a track into a web link by building search addresses, scoring the catalogue's candidates
 * and resolving a track from request to callback. Resolve asks the catalogue and takes the best
 * candidate's page; when the answer is broken or holds nothing usable, it hands back a search page
 * instead. A loopback server plays the catalogue, while the other two hosts appear only in the
 * addresses that are compared.
 */
#include "VorleQuib.Core/Media/TrackLink.h"

#include "support/LoopbackServer.h"
#include "support/Support.h"

#include <gtest/gtest.h>

using namespace VorleQuib;
using TrackLink::Candidate;

TEST(TrackLink, BuildsTheSearchAddresses)
{
    // The apostrophe, ampersand, slash and spaces all need encoding; a bare ampersand would end
    // the term parameter early. The catalogue's term includes the album, while both search pages
    // get only title and artist.
    const MediaTrack track{"Don't Stop", "A & B", "Live/Tour", "mpv"};
    EXPECT_EQ(TrackLink::CatalogueSearchUrl(QUrl("https://catalogue.example"), track, "de")
                  .toString(QUrl::FullyEncoded)
                  .toStdString(),
              "https://catalogue.example/search?term=Don%27t%20Stop%20A%20%26%20B%20Live%2FTour&country=de"
              "&media=music&entity=song&limit=10");
    EXPECT_EQ(TrackLink::SearchFallbackUrl(QUrl("https://web.example/"), track, "de")
                  .toString(QUrl::FullyEncoded)
                  .toStdString(),
              "https://web.example/de/search?term=Don%27t%20Stop%20A%20%26%20B");
    EXPECT_EQ(TrackLink::SpotifySearchUrl(QUrl("https://player.example"), track)
                  .toString(QUrl::FullyEncoded)
                  .toStdString(),
              "https://player.example/search/Don%27t%20Stop%20A%20%26%20B");
    // Blank parts are skipped, so no stray spaces end up in the term.
    EXPECT_EQ(TrackLink::Term({"Song", " ", "", "x"}, true), "Song");

    // A region is two ASCII letters in either case and comes back in lower case. Anything else,
    // including "ÄB" with its non-ASCII letter, becomes "us".
    const struct {
        std::optional<QString> code;
        const char* country;
    } regions[] = {{"DE", "de"},
                   {"gb", "gb"},
                   {"USA", "us"},
                   {"", "us"},
                   {std::nullopt, "us"},
                   {"1a", "us"},
                   {QString::fromUtf8("ÄB"), "us"}};
    for (const auto& [code, country] : regions)
        EXPECT_EQ(TrackLink::Region(code), country) << code.value_or("none");
}

TEST(TrackLink, ChoosesTheCandidateThatFitsTheTrack)
{
    // The title carries two additions, so the plain "Song" of the candidates fits only once these
    // are stripped.
    const MediaTrack track{"Song (Live) - Remastered 2011", "A & B", "First", "mpv"};
    const Candidate sameAlbum{"Song", "A", "First", 250.0, "https://c/1"};
    const Candidate otherAlbum{"Song", "A & B", "Second", 200.0, "https://c/2"};
    const Candidate otherArtist{"Song (Live)", "C", "Third", std::nullopt, "https://c/3"};
    const Candidate otherTitle{"Songs", "A", "First", 200.0, "https://c/4"};
    const Candidate noPage{"Song", "A", "First", 200.0, ""};

    // At 203.9 the first album's 250 s is 46.1 s off and earns no length point, yet it wins. At
    // 204.5 the other album is 4.5 s off and loses its point too, but its artist still puts it
    // first. A fitting title alone is enough for a match; a different title or a missing page
    // rules a candidate out, whatever else fits.
    const struct {
        std::vector<Candidate> candidates;
        std::optional<double> duration;
        std::optional<QString> url;
    } cases[] = {
        {{otherAlbum, sameAlbum, otherArtist}, std::nullopt, "https://c/1"},
        // The length point lifts the other album to 5, still below the album's 6.
        {{otherAlbum, sameAlbum}, 203.9, "https://c/1"},
        {{otherArtist, otherAlbum}, 204.5, "https://c/2"},
        {{otherArtist}, 200.0, "https://c/3"},
        {{otherTitle, noPage}, 200.0, std::nullopt},
        {{}, std::nullopt, std::nullopt},
    };
    for (const auto& [candidates, duration, url] : cases) {
        const auto best = TrackLink::BestMatch(candidates, track, duration);
        EXPECT_EQ(best ? std::optional(best->Url) : std::nullopt, url) << url.value_or("none");
    }

    // Equal scores: the catalogue's first wins; a length within 4 s scores the point.
    const Candidate first{"Song", "A", "", 200.0, "https://c/first"};
    const Candidate second{"Song", "A", "", 203.9, "https://c/second"};
    EXPECT_EQ(TrackLink::BestMatch({first, second}, {"Song", "A", "", ""}, std::nullopt)->Url, first.Url);
    // 203.9 is 3.1 s away from 207 and scores, while 200 is 7 s away and does not, so the later
    // candidate wins.
    EXPECT_EQ(TrackLink::BestMatch({first, second}, {"Song", "A", "", ""}, 207.0)->Url, second.Url);
    // Titles made of punctuation alone still match each other, although they hold no letters or
    // digits to compare.
    EXPECT_EQ(TrackLink::BestMatch({{"?!", "", "", {}, "https://c/p"}}, {"...", "", "", ""}, {})->Url,
              "https://c/p");
    EXPECT_EQ(TrackLink::Normalized(QString::fromUtf8("Don't  Stöp-2")), QString::fromUtf8("dontstöp2"));
}

TEST(TrackLink, ResolvesThroughTheCatalogueAndFallsBackToTheSearchPage)
{
    LoopbackServer server;
    // The order is player, catalogue, web search; the server takes the catalogue's place.
    const TrackLink::Hosts hosts{QUrl("https://player.example"), server.Address(), QUrl("https://web.example")};
    const MediaTrack track{"Song", "A", "First", "mpv"};
    const std::string fallback = "https://web.example/gb/search?term=Song%20A";
    // Runs one Resolve to its end. The owner and the result live in this call and the callback
    // writes to the result by reference, so the wait has to come before the return.
    const auto resolve = [&](const MediaTrack& t) {
        QObject owner;
        std::optional<QUrl> result;
        TrackLink::Resolve(owner, hosts, t, 200.0, "gb", [&](QUrl url) { result = url; });
        EXPECT_TRUE(WaitUntil([&] { return result.has_value(); }));
        return result.value_or(QUrl()).toString(QUrl::FullyEncoded).toStdString();
    };

    // In the first row both titles fit, and artist, album and length (201000 ms is 201 s, against
    // 200) lift the second entry. The other rows each spoil one stage: a relative page address, a
    // wrong type or missing list, a body that is not JSON, a list entry that is no object, an
    // error status, and a closed connection.
    const struct {
        CannedAnswer answer;
        std::string url;
    } cases[] = {
        {{.Body = R"({"results":[{"trackName":"Song","artistName":"Z","trackViewUrl":"https://c/z"},
                                 {"trackName":"Song","artistName":"A","collectionName":"First",
                                  "trackTimeMillis":201000,"trackViewUrl":"https://c/a"}]})"},
         "https://c/a"},
        {{.Body = R"({"results":[{"trackName":"Song","trackViewUrl":"not absolute"}]})"}, fallback},
        {{.Body = R"({"results":{}})"}, fallback},
        {{.Body = R"({"resultCount":0})"}, fallback},
        {{.Body = "<html>"}, fallback},
        {{.Body = R"({"results":[1]})"}, fallback},
        {{.Status = 503}, fallback},
        {{.Fault = AnswerFault::CloseWithoutAnswer}, fallback},
    };
    for (const auto& [answer, url] : cases) {
        server.Answer("/search", answer);
        EXPECT_EQ(resolve(track), url) << answer.Body.toStdString();
    }
    const auto requests = server.Requests();
    // The first request stands for all rows, since each one asks for the same track.
    EXPECT_EQ(requests.front().Target,
              "/search?term=Song%20A%20First&country=gb&media=music&entity=song&limit=10");

    // A track of the streaming service's own player goes to its search page without a request.
    const std::size_t asked = server.Requests().size();
    // The app id selects the player's search page. The server would still close the connection
    // here, and the unchanged request count shows that it was not asked.
    EXPECT_EQ(resolve({"Song", "A", "", "SpotifyAB.SpotifyMusic_x!Spotify"}),
              "https://player.example/search/Song%20A");
    EXPECT_EQ(server.Requests().size(), asked);
}
