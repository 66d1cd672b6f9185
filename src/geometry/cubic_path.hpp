// Sub-paths of straight segments and cubic Bezier curves: the one curve that PDF, SVG and
// most cutter software all draw. Circular arcs become cubics that stay within
// `cubic_arc_error` of the radius from the true circle, and quadratic curves are raised to
// the cubics that trace them exactly, so a vector backend needs only move, line, curve and
// close.
#pragma once

#include <vector>

#include "geometry/outline.hpp"
#include "geometry/path.hpp"
#include "geometry/point.hpp"

namespace geometry {

// Relative to the radius: an arc is cut into pieces of at most 45 degrees, whose standard
// cubic strays from the circle by 4.2e-6 of the radius at most.
inline constexpr double cubic_arc_error = 1e-5;

struct cubic_segment {
    bool curved;   // a cubic curve through c1 and c2, else a straight segment
    point c1, c2;  // meaningful only when curved
    point to;
};

struct cubic_subpath {
    point start;
    std::vector<cubic_segment> segments;
    bool closed = false;  // a closing segment runs from the last point back to start
};

// Appends the arc as cubic pieces to a sub-path that ends at the arc's first point. The
// pieces' ends lie on the circle, computed with cos and sin as the arc's own start() is.
void append_arc(cubic_subpath& sub, const arc& a);

// The path with its arcs as cubics; straight segments stay as they are.
std::vector<cubic_subpath> cubics_of(const path& p);

// A glyph contour scaled by k (page pixels to the caller's unit), its quadratic curves raised
// to cubics: closed.
cubic_subpath raised(const quad_contour& c, double k);

}  // namespace geometry
