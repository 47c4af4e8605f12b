/*
 * Decides when the media activity appears and leaves, works out its cover size, text and tint, and
 * applies a settings change once. Time is passed in as a number, so a pause plays out without
 * waiting. Calls on one lifetime object build on each other, because it remembers its visibility
 * and its hiding time.
 */
#include "VorleQuib.Core/Media/MediaActivityRules.h"
#include "VorleQuib.Core/Media/MediaDefaults.h"
#include "VorleQuib.Core/Settings/MediaWidgetSettings.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace VorleQuib;

TEST(MediaActivityLifetime, StaysForTheTimeoutAfterAPause)
{
    MediaActivityLifetime lifetime;
    EXPECT_FALSE(lifetime.Update(true, false, 0, 5)) << "a session that starts paused is not shown";
    EXPECT_TRUE(lifetime.Update(true, true, 1, 5));
    // Update reports a change of visibility, not visibility itself: the pause at 2 returns false
    // although the activity stays until 2 + 5 = 7.
    EXPECT_FALSE(lifetime.Update(true, false, 2, 5));
    EXPECT_TRUE(lifetime.Waiting());
    EXPECT_EQ(lifetime.HideAt(), 7);
    EXPECT_FALSE(lifetime.Update(true, true, 4, 5)) << "playing again cancels the countdown";
    EXPECT_FALSE(lifetime.Waiting());
    lifetime.Update(true, false, 10, 5);
    // The countdown restarted at 10, and 15 is already enough: the deadline itself counts as
    // reached.
    EXPECT_TRUE(lifetime.Update(true, false, 15, 5));
    EXPECT_FALSE(lifetime.Visible());

    MediaActivityLifetime negative;
    negative.Update(true, true, 0, -3);
    EXPECT_TRUE(negative.Update(true, false, 1, -3)) << "a negative timeout hides at once";
    MediaActivityLifetime untitled;
    untitled.Update(true, true, 0, 5);
    // With the first argument false the activity goes at once, even though playback continues.
    EXPECT_TRUE(untitled.Update(false, true, 1, 5));
}

TEST(MediaActivityLayout, SizesArtAndWritesThePeek)
{
    EXPECT_EQ(MediaActivityLayout::CoverSide(32), 20);
    EXPECT_EQ(MediaActivityLayout::CoverSide(40), 23);
    EXPECT_EQ(MediaActivityLayout::CoverSide(10), 0);
    // A blank artist takes its separator with it.
    EXPECT_EQ(MediaActivityLayout::QuickPeekText({"T", " ", "", ""}), "T");
    EXPECT_EQ(MediaActivityLayout::QuickPeekText({"T", "A", "", ""}), "T · A");
    EXPECT_EQ(MediaActivityLayout::QuickPeekText({}), "");
}

TEST(MediaTint, BrightensKeepingTheHue)
{
    // The amount is added to the strongest channel and the others scale along: 0.2 becomes 0.45, a
    // factor of 2.25, so 0.1 becomes 0.225. Black has no hue to keep and turns grey, and results
    // stop at 1.
    const struct {
        std::array<double, 3> in, out;
    } cases[] = {
        {{0.2, 0.1, 0}, {0.45, 0.225, 0}},
        {{0, 0, 0}, {0.25, 0.25, 0.25}},
        {{0.9, 0.9, 0.9}, {1, 1, 1}},
    };
    for (const auto& [in, out] : cases) {
        const auto lighter = MediaTint::Lighter(in[0], in[1], in[2], 0.25);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(lighter[i], out[i], 1e-9) << in[0] << " " << i;
    }
}

TEST(MediaDefaults, SwitchesTheSpectrumOnOnlyOnce)
{
    QTemporaryDir folder;
    auto store = SettingsStore::Load(folder.filePath("settings.json"));
    store->Set("mediaWidgetSettings", MediaWidgetSettings{.ShowAudioSpectrum = false});
    MediaDefaults::Migrate(*store);
    EXPECT_TRUE(store->Get<MediaWidgetSettings>("mediaWidgetSettings").ShowAudioSpectrum);
    // The user's later choice of off has to survive, so Migrate must remember that it has already
    // run.
    store->Set("mediaWidgetSettings", MediaWidgetSettings{.ShowAudioSpectrum = false});
    MediaDefaults::Migrate(*store);
    EXPECT_FALSE(store->Get<MediaWidgetSettings>("mediaWidgetSettings").ShowAudioSpectrum);
}
