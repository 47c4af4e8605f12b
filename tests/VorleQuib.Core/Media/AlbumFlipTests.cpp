/*
 * Plays the cover's turn from one album to the next with fixed time steps, so no clock or window
 * is needed.
 */
#include "VorleQuib.Core/Media/AlbumFlip.h"
#include "support/Support.h"

using namespace VorleQuib;

TEST(AlbumFlip, TurnsOverOnceBetweenKnownAlbums)
{
    EXPECT_FALSE(AlbumFlip::ShouldFlip("Unknown Album", "X"));
    EXPECT_TRUE(AlbumFlip::ShouldFlip("X", "Unknown Album"));
    EXPECT_FALSE(AlbumFlip::ShouldFlip("", "X"));
    EXPECT_FALSE(AlbumFlip::ShouldFlip("X", "X"));

    AlbumFlip flip;
    EXPECT_EQ(flip.Angle(), 0);
    EXPECT_FALSE(flip.Step(1.0 / 60));
    flip.Start();
    EXPECT_TRUE(flip.Step(0.05));
    const double early = flip.Angle();
    EXPECT_GT(early, 0);
    EXPECT_LT(early, 180);
    // After the turn-over the new art comes in from the far side, toward 0.
    EXPECT_TRUE(flip.Step(0.06));
    EXPECT_LT(flip.Angle(), 0);
    int frames = 0;
    // Step returns false once the turn is at rest, and fewer than 200 frames of 1/60 s puts that
    // within about 3.3 s.
    while (flip.Step(1.0 / 60))
        ++frames;
    EXPECT_LT(frames, 200);
    EXPECT_EQ(flip.Angle(), 0);
}
