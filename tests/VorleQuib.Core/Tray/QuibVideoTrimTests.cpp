/*
 * Checks the trim timeline's arithmetic and the text exchanged with the converter. The timeline
 * functions share one scale from seconds to strip pixels: a selection is clamped, drawn as a
 * frame, hit by a press and changed by a drag. The export functions then name the clip, build the
 * command line and read the progress lines. They are called with plain values, so no video is
 * opened and no converter runs.
 */
#include "VorleQuib.Core/Tray/QuibVideoTrim.h"
#include "support/Support.h"

#include <cmath>
#include <limits>

using namespace VorleQuib;
using namespace VorleQuib::QuibVideoTrimTimeline;

TEST(QuibVideoTrim, ClampsTheSelectionToTheVideo)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The shortest cut is 0.25 s, but the video's end wins: {9.9, 9.95} would grow to 10.15 and
    // stops at 10. A zero or NaN duration leaves {0, 0}.
    const struct {
        QuibVideoTrimSelection raw;
        double duration;
        QuibVideoTrimSelection clamped;
    } cases[] = {
        {{9.9, 9.95}, 10, {9.9, 10}}, {{-2, 3}, 10, {0, 3}}, {{4, 4}, 10, {4, 4.25}},
        {{12, 15}, 10, {10, 10}},     {{1, 5}, 0, {0, 0}},   {{1, 5}, nan, {0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.raw.Clamped(c.duration), c.clamped)
            << c.raw.Start << " " << c.raw.End << " in " << c.duration;
    // Selections compare NaN as equal to NaN, unlike plain doubles.
    EXPECT_EQ((QuibVideoTrimSelection{nan, 1}), (QuibVideoTrimSelection{nan, 1}));
    EXPECT_NE((QuibVideoTrimSelection{nan, 1}), (QuibVideoTrimSelection{0, 1}));
}

TEST(QuibVideoTrim, DrawsTheFrameAndPlayheadInsideTheStrip)
{
    // A 100-second video on a 300-pixel strip.
    EXPECT_EQ(SelectionFrame({10, 11}, 100, 300), (Frame{30, 44}));
    // One second is 3 pixels here, so the frame is widened to its minimum of 44. Starting at 297
    // it would leave the strip, so it moves back to 300 - 44 = 256.
    EXPECT_EQ(SelectionFrame({99, 100}, 100, 300), (Frame{256, 44}));
    EXPECT_EQ(SelectionFrame({10, 50}, 100, 300), (Frame{30, 120}));
    EXPECT_DOUBLE_EQ(XPosition(150, 100, 300), 300);
    EXPECT_DOUBLE_EQ(Time(-5, 100, 300), 0);
    // A strip without width gives 0 instead of a division by zero.
    EXPECT_DOUBLE_EQ(Time(150, 100, 0), 0);

    // The playhead keeps 18 pixels from each edge of the selection, 30..150 here.
    EXPECT_DOUBLE_EQ(PlayheadX(11, {10, 50}, 100, 300), 48);
    EXPECT_DOUBLE_EQ(PlayheadX(30, {10, 50}, 100, 300), 90);
    EXPECT_DOUBLE_EQ(PlayheadX(49, {10, 50}, 100, 300), 132);
    EXPECT_TRUE(ShowsPlayhead(30, {10, 50}, 100, 300));
    // Half a millisecond from either end counts as being at that end, where the playhead is
    // hidden.
    EXPECT_FALSE(ShowsPlayhead(10.0005, {10, 50}, 100, 300));
    EXPECT_FALSE(ShowsPlayhead(49.9995, {10, 50}, 100, 300));
    EXPECT_FALSE(ShowsPlayhead(5, {50, 10}, 100, 300));
    // At the strip's end the playhead has no room and would sit on the end handle.
    EXPECT_DOUBLE_EQ(PlayheadX(99.5, {99, 100}, 100, 300), 300);
    EXPECT_FALSE(ShowsPlayhead(99.5, {99, 100}, 100, 300));
}

TEST(QuibVideoTrim, PressesGrabTheNearerHandleWithTiesToTheStart)
{
    // The frame spans 30..74, so 52 is the middle and the tie goes to the start. A handle also
    // catches presses up to 32 pixels outside the frame: 74 + 32 = 106 still hits, 107 does not.
    const struct {
        double x;
        std::optional<Target> target;
    } cases[] = {
        {30, Target::StartHandle}, {52, Target::StartHandle}, {53, Target::EndHandle},
        {74, Target::EndHandle},   {106, Target::EndHandle},  {107, Target::Strip},
        {0, Target::StartHandle},  {-1, std::nullopt},        {301, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HitTarget(c.x, {10, 11}, 100, 300), c.target) << c.x;
    EXPECT_EQ(HitTarget(150, {10, 50}, 100, 300), Target::EndHandle);
    EXPECT_EQ(HitTarget(200, {10, 50}, 100, 300), Target::Strip);
    EXPECT_EQ(HitTarget(30, {10, 50}, 0, 300), std::nullopt);
}

TEST(QuibVideoTrim, DraggedHandlesKeepTheShortestCutAndTheVideosBounds)
{
    // Pixel 290 means 96.7 s, beyond the selection's end, so the start stops at 50 - 0.25.
    EXPECT_EQ(DragStart({10, 50}, 290, 100, 300), (QuibVideoTrimSelection{49.75, 50}));
    EXPECT_EQ(DragStart({10, 50}, -40, 100, 300), (QuibVideoTrimSelection{0, 50}));
    EXPECT_EQ(DragStart({10, 50}, 60, 100, 300), (QuibVideoTrimSelection{20, 50}));
    EXPECT_EQ(DragEnd({10, 50}, 400, 100, 300), (QuibVideoTrimSelection{10, 100}));
    EXPECT_EQ(DragEnd({10, 50}, 0, 100, 300), (QuibVideoTrimSelection{10, 10.25}));
}

TEST(QuibVideoTrim, SamplesFramesAtTheCentresOfEqualSlices)
{
    // Nine seconds in 18 slices gives 0.5 s each, with the first centre at 0.25.
    const std::vector<double> times = FrameTimes(9, FrameCount);
    ASSERT_EQ(times.size(), 18u);
    EXPECT_DOUBLE_EQ(times.front(), 0.25);
    EXPECT_DOUBLE_EQ(times[1], 0.75);
    EXPECT_DOUBLE_EQ(times.back(), 8.75);
    EXPECT_TRUE(FrameTimes(0, 18).empty());
}

TEST(QuibVideoTrim, NamesTheClipAndBuildsTheConverterCall)
{
    // 2.5 rounds up to 3 and 7.49 down to 7. Below, only the last suffix is dropped.
    EXPECT_EQ(QuibVideoTrimExport::OutputName("/videos/movie.mkv", {2.5, 7.49}), "movie trim 3-7s.mp4");
    EXPECT_EQ(QuibVideoTrimExport::OutputName("C:/v/my.clip.mp4", {3, 15}), "my.clip trim 3-15s.mp4");

    // "-ss" stands before "-i" so that it seeks in the input, and "-t" takes the length, 4 - 1.5 =
    // 2.5, not the end time. The "?" in "0:a?" lets a video without sound through.
    const QStringList arguments = QuibVideoTrimExport::FfmpegArguments("/in/a b.mp4", {1.5, 4}, "/out/c.mp4");
    EXPECT_EQ(arguments, (QStringList{"-y",   "-progress",   "pipe:1",    "-nostats",   "-ss",       "1.500",
                                      "-i",   "/in/a b.mp4", "-t",        "2.500",      "-map",      "0:v:0",
                                      "-map", "0:a?",        "-c:v",      "libx264",    "-preset",   "veryfast",
                                      "-crf", "18",          "-pix_fmt",  "yuv420p",    "-c:a",      "aac",
                                      "-b:a", "192k",        "-movflags", "+faststart", "/out/c.mp4"}));
    EXPECT_EQ(arguments.size(), 29);
}

TEST(QuibVideoTrim, ReadsProgressAndFormatsTimes)
{
    // out_time_ms counts microseconds despite its name: 5000000 is 5 s, half of 10. Results stay
    // within 0..100. With a duration of 0, 0.0005 s still gives 50, which fits a divisor of 0.001
    // s.
    const struct {
        const char* line;
        double duration;
        std::optional<double> percent;
    } progress[] = {
        {"out_time_ms=5000000", 10, 50},
        {"out_time_ms=25000000", 10, 100},
        {"out_time_ms=-5", 10, 0},
        {"out_time_ms=N/A", 10, std::nullopt},
        {"out_time=00:00:05", 10, std::nullopt},
        {"progress=end", 10, std::nullopt},
        {"out_time_ms=500", 0, 50},
    };
    for (const auto& c : progress)
        EXPECT_EQ(QuibVideoTrimExport::Progress(c.line, c.duration), c.percent) << c.line;

    // Fractions of a second are cut off, not rounded. 1e300 is capped at 1e15 s, which is the
    // 277777777777:46:40 shown.
    const struct {
        double seconds;
        const char* text;
    } times[] = {
        {59.9, "0:59"},
        {3600, "1:00:00"},
        {-3, "0:00"},
        {std::nan(""), "0:00"},
        {605.2, "10:05"},
        {3725, "1:02:05"},
        {1e300, "277777777777:46:40"},
    };
    for (const auto& c : times)
        EXPECT_EQ(QuibVideoTrimExport::FormattedTime(c.seconds), c.text) << c.seconds;
}
