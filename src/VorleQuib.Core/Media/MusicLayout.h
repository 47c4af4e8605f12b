#pragma once

#include "VorleQuib.Core/Basics/Size2.h"

/// Sizes of the music views, in DIP.
namespace VorleQuib::MusicLayout {

/// `compact` for the bar inside the panel's media widget.
double ProgressBarHeight(bool compact, bool dragging);
/// The Music workspace and the stand-alone media widget.
Size2 Standalone(bool showsProgress, bool lyricsOpen, double drawerHeight);
/// `inPanel` for the list inside the panel.
double MixerListHeight(int rows, bool inPanel);

} // namespace VorleQuib::MusicLayout
