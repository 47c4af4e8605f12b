#include "VorleQuib.App/Features/Chat/Waveform.h"
#include "support/Support.h"

#include <cmath>

namespace VorleQuib {

namespace {

const QColor Green(37, 211, 102);

std::vector<double> Heights(const Waveform& waveform)
{
    std::vector<double> heights;
    for (const Rectangle* bar : waveform.Bars())
        heights.push_back(bar->Height());
    return heights;
}

int Played(const Waveform& waveform, const QColor& color)
{
    int played = 0;
    for (const Rectangle* bar : waveform.Bars())
        played += bar->Fill().Color() && *bar->Fill().Color() == color;
    return played;
}

} // namespace

TEST(Waveform, ScalesLevelsIntoCentredBars)
{
    Waveform waveform(266, 22, 36, Green);
    EXPECT_DOUBLE_EQ(waveform.BarWidth(), (266.0 - 70) / 36);
    EXPECT_DOUBLE_EQ(waveform.Bars()[1]->CanvasPosition().x(), waveform.BarWidth() + 2);
    // The placeholder.
    EXPECT_NEAR(waveform.Bars()[3]->Height(), (std::abs(std::sin(2.7)) * 0.25 + 0.35) * 22, 1e-9);
    EXPECT_EQ(Played(waveform, Green), 0);

    waveform.SetLevels(std::vector<double>(8, 0));
    EXPECT_EQ(Heights(waveform), std::vector<double>(36, 3));

    std::vector<double> levels(64);
    for (int i = 0; i < 64; ++i)
        levels[std::size_t(i)] = i;
    waveform.SetLevels(levels);
    for (int i = 0; i < 36; ++i) {
        const int last = std::max(64 * (i + 1) / 36, 64 * i / 36 + 1) - 1;
        EXPECT_NEAR(waveform.Bars()[std::size_t(i)]->Height(), std::max(3.0, last / 63.0 * 22), 1e-9) << i;
    }
    const Rectangle& loudest = *waveform.Bars().back();
    EXPECT_DOUBLE_EQ(loudest.CanvasPosition().y(), 0);

    // Fewer levels than bars: each level covers three or four bars.
    waveform.SetLevels({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    const auto heights = Heights(waveform);
    EXPECT_EQ(std::ranges::count(heights, 22.0), 3);
    EXPECT_EQ(std::ranges::count(heights, 3.0), 4);
}

TEST(Waveform, TheMeterFillsFromTheRight)
{
    Waveform waveform(197, 22, 40, Green);
    waveform.SetMeter({0.5, 1, 2, -1, 0.25});
    const auto heights = Heights(waveform);
    EXPECT_EQ(std::vector(heights.begin(), heights.begin() + 35), std::vector<double>(35, 3));
    EXPECT_EQ(std::vector(heights.begin() + 35, heights.end()), (std::vector<double>{11, 22, 22, 3, 5.5}));

    Waveform tiny(10, 22, 36, Green);
    EXPECT_EQ(tiny.BarWidth(), 1);
}

TEST(Waveform, PaintsThePlayedPart)
{
    Waveform waveform(266, 22, 36, Green);
    waveform.SetProgress(0.5);
    EXPECT_EQ(Played(waveform, Green), 18);
    waveform.SetProgress(0.5005);
    EXPECT_EQ(Played(waveform, Green), 18);
    const QColor red(255, 59, 48);
    waveform.SetProgress(0.5, red);
    EXPECT_EQ(Played(waveform, red), 18);
    waveform.SetProgress(0.01);
    EXPECT_EQ(Played(waveform, red), 1);
}

} // namespace VorleQuib
