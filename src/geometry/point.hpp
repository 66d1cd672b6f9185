// Points in the plane, in whatever unit the caller draws in (page pixels for the canvas).
#pragma once

namespace geometry {

struct point {
    double x = 0;
    double y = 0;
};

inline point operator+(point a, point b) { return {a.x + b.x, a.y + b.y}; }
inline point operator-(point a, point b) { return {a.x - b.x, a.y - b.y}; }
inline point operator*(double k, point a) { return {k * a.x, k * a.y}; }
inline double dot(point a, point b) { return a.x * b.x + a.y * b.y; }
inline double cross(point a, point b) { return a.x * b.y - a.y * b.x; }

struct box {
    double x0, y0, x1, y1;
};

// Two points closer than this are the same point: it absorbs the rounding of cos and sin
// at the ends of arcs, so that no degenerate segment reaches the stroker.
inline constexpr double same_point = 1e-9;

}  // namespace geometry
