// Closed contours of straight and quadratic Bezier segments, the form of glyph outlines.
#pragma once

#include <vector>

#include "geometry/point.hpp"

namespace geometry {

struct quad_segment {
    bool curved;    // a quadratic curve through `control`, else a straight segment
    point control;  // meaningful only when curved
    point to;
};

// Starts and ends at `start`: the last segment leads back to it.
struct quad_contour {
    point start;
    std::vector<quad_segment> segments;
};

}  // namespace geometry
