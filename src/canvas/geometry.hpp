// Points and the circular-arc flattening shared by paths, strokes and glyph outlines.
#pragma once

#include <vector>

namespace canvas {

struct point {
    double x = 0;
    double y = 0;
};

inline point operator+(point a, point b) { return {a.x + b.x, a.y + b.y}; }
inline point operator-(point a, point b) { return {a.x - b.x, a.y - b.y}; }
inline point operator*(double k, point a) { return {k * a.x, k * a.y}; }
inline double dot(point a, point b) { return a.x * b.x + a.y * b.y; }
inline double cross(point a, point b) { return a.x * b.y - a.y * b.x; }

// Largest distance, in pixels, between a curve and the chords that replace it. At this
// sagitta a stroke lands well within one grey level of the true curve's.
inline constexpr double flatness = 0.002;

// Two points closer than this are the same point: it absorbs the rounding of cos and sin
// at the ends of arcs, so that no degenerate segment reaches the stroker.
inline constexpr double same_point = 1e-9;

struct box {
    double x0, y0, x1, y1;
};

// The largest angle a chord of a circle of radius r may span within `flatness`.
double max_chord_angle(double r);

// Appends the points of the circular arc of centre c and radius r from angle a1 through the
// signed sweep, excluding its first point and including its last, spaced so that no chord
// strays more than `flatness` from the circle. Angles run from +x towards +y.
void append_arc(std::vector<point>& out, point c, double r, double a1, double sweep);

// Appends the quadratic Bezier curve from p0 (not appended) through control point p1 to p2
// (appended) as chords within `flatness` of it. Parts of the curve that lie wholly outside
// `clip` become single chords: to the scan converter, which clamps the left side of the
// page and ignores the rest, such a part and its chord cover the page alike. So the work
// stays bounded by the page however large the curve is.
void append_quadratic(std::vector<point>& out, point p0, point p1, point p2, const box& clip);

}  // namespace canvas
