// Curves replaced by chords for filling: circular arcs and quadratic Bezier curves.
#pragma once

#include <vector>

#include "geometry/outline.hpp"
#include "geometry/point.hpp"

namespace geometry {

// Largest distance, in pixels, between a curve and the chords that replace it. At this
// sagitta a stroke lands well within one grey level of the true curve's.
inline constexpr double flatness = 0.002;

// The largest angle a chord of a circle of radius r may span within `flatness`.
double max_chord_angle(double r);

// Appends the points of the circular arc of centre c and radius r from angle a1 through the
// signed sweep, excluding its first point and including its last, spaced so that no chord
// strays more than `flatness` from the circle. Angles run from +x towards +y.
void append_arc(std::vector<point>& out, point c, double r, double a1, double sweep);

// Appends the quadratic Bezier curve from p0 (not appended) through control point p1 to p2
// (appended) as chords within `tolerance` of it. Parts of the curve that lie wholly outside
// `clip` become single chords: to a scan converter that clamps the left side of the page
// and ignores the rest, such a part and its chord cover the page alike. So the work stays
// bounded by the page however large the curve is.
void append_quadratic(std::vector<point>& out, point p0, point p1, point p2, const box& clip, double tolerance = flatness);

// Appends the contour as a polygon: its start, then each segment's chords as above.
void append_contour(std::vector<point>& out, const quad_contour& contour, const box& clip, double tolerance = flatness);

}  // namespace geometry
