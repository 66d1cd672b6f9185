// Cubic sub-paths replaced by polygons, for formats whose only curves are circles and arcs
// (DXF polylines).
//
// LIMITATIONS
// - A curve is cut into at most `max_pieces` chords, which keeps it within the tolerance
//   only while its control points stay within some 10^4 times that many tolerances of each
//   other (with 0.01 mm, curves a few hundred metres across).
#pragma once

#include <vector>

#include "geometry/cubic_path.hpp"

namespace geometry {

inline constexpr int max_pieces = 4096;

// The sub-path's start, then the end of every chord, each chord within `tolerance` of the
// segment it replaces. A closed sub-path's closing point is left out when it equals the start.
std::vector<point> flattened(const cubic_subpath& sub, double tolerance);

}  // namespace geometry
