// Turns a path into the outline of its stroke: closed contours to be filled with the
// non-zero rule. Round caps end every open sub-path and round joins turn every vertex.
//
// The contours bound the exact union of the segments' stroke regions, so one stroke inks
// each pixel once: on the inner side of a join the two offset edges are cut at their
// intersection, and a closed sub-path is joined at its start like any other vertex.
//
// LIMITATIONS
// - Where an inner join's intersection lies beyond either neighbouring segment (a tight
//   turn between short segments), the inner side pivots through the vertex instead. The
//   fill still covers the right region, but pixels on that pivot's anti-aliased edge may be
//   inked a little darker than their exact coverage.
// - A path that folds back over its own track (a turn of 180 degrees) gives contours that
//   overlap there: the fill covers the right region, but the overlap's anti-aliased edge
//   pixels sum both coverages.
// - A sub-path with a single distinct point (zero length) draws nothing.
#pragma once

#include <vector>

#include "geometry/path.hpp"

namespace geometry {

using contour = std::vector<point>;  // a closed polygon; the last point joins the first

std::vector<contour> stroke_outline(const path& p, double width);

}  // namespace geometry
