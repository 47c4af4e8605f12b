/*
 * Holds the fixed measures of the music views and picks or adds them up from a few flags and
 * counts.
 */
#include "VorleQuib.Core/Media/MusicLayout.h"

#include <algorithm>

namespace VorleQuib {

double MusicLayout::ProgressBarHeight(bool compact, bool dragging)
{
    if (compact)
        return dragging ? 7 : 5;
    return dragging ? 10 : 8;
}

Size2 MusicLayout::Standalone(bool showsProgress, bool lyricsOpen, double drawerHeight)
{
    return {lyricsOpen ? 643.0 : 400.0, (showsProgress ? 174.0 : 128.0) + std::max(drawerHeight, 0.0)};
}

double MusicLayout::MixerListHeight(int rows, bool inPanel)
{
    // Rows past the limit add no height: 5 rows in the panel give 3 * 36 + 28 = 136, and no rows
    // give 56 + 28 = 84.
    const double list = rows <= 0 ? 56.0 : std::min(rows, inPanel ? 3 : 4) * 36.0;
    return list + (inPanel ? 28.0 : 0.0);
}

} // namespace VorleQuib
