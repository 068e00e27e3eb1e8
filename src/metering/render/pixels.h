// Item sizes and positions set from QML or reached by a layout can be
// negative, huge, infinite or not a number.  Before such a value is turned
// into a float or an integer it is brought into a range every pixel
// computation holds: 2^24 pixels either way, where a float still holds every
// whole pixel; not a number is 0.
#pragma once

#include <algorithm>
#include <cmath>

namespace pixels
{
constexpr double kLimit = 16777216.0;

// Any coordinate, limited to -kLimit ... kLimit.
inline double Finite(double value) { return std::isnan(value) ? 0.0 : std::clamp(value, -kLimit, kLimit); }

// A size: 0 ... kLimit.
inline double Extent(double value) { return std::isnan(value) ? 0.0 : std::clamp(value, 0.0, kLimit); }

inline float ToFloat(double value) { return float(Finite(value)); }

// A graph drawn with a point (or more) per pixel column is at most this many
// pixels wide and high, wider than any screen: the points it allocates stay
// bounded whatever size it is given.
constexpr double kWidestGraph = 16384.0;

// A graph's width or height in whole pixels: 0 ... kWidestGraph.
inline int GraphPixels(double value) { return int(std::min(Extent(value), kWidestGraph)); }
}  // namespace pixels
