#pragma once

#include <span>

/// The bars of the level meter in the closed shape: each swings between a low and a high level with a period
/// and phase of its own. Without measured levels the bars take fixed pseudo-random values.
namespace VorleQuib::IslandLevelMeter {

double High(int bar, std::span<const double> levels = {});
double Low(int bar, std::span<const double> levels = {});
/// In seconds.
double Period(int bar);
/// A fraction of the period.
double Phase(int bar);

} // namespace VorleQuib::IslandLevelMeter
