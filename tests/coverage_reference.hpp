// Independent coverage references for checking the canvas: regions described by their
// vertical extent in each column, integrated over a pixel numerically in x and exactly in y,
// and the grey level that the compositing rule gives for a coverage.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace reference {

using interval = std::pair<double, double>;
// The region's y intervals on the vertical line at x.
using column_fn = std::function<std::vector<interval>(double x)>;

// The fraction of pixel (px, py) inside the region.
double pixel_coverage(const column_fn& region, int px, int py);

// Regions.
column_fn disk(double cx, double cy, double r);
column_fn rounded_box(double x0, double y0, double x1, double y1, double r);  // r may be 0
// The points of `outer` that are not in `inner`.
column_fn difference(column_fn outer, column_fn inner);
// A convex polygon given by its vertices in order.
column_fn convex_polygon(std::vector<std::pair<double, double>> vertices);
// The points in any of the regions.
column_fn unite(std::vector<column_fn> parts);
// The points of `region` on the given sides of (cx, cy): sx = -1 keeps x <= cx, +1 keeps
// x >= cx, and sy likewise for y.
column_fn quadrant(column_fn region, double cx, double cy, int sx, int sy);
// The points within half_width of the segment from (x1, y1) to (x2, y2).
column_fn capsule(double x1, double y1, double x2, double y2, double half_width);

// The signed area of a polygon inside pixel (px, py): positive where it winds from +x
// towards +y, so a hole wound the other way subtracts. Exact, by clipping the polygon to the
// pixel (Sutherland-Hodgman) and the shoelace formula.
struct vertex {
    double x, y;
};
double polygon_pixel_area(const std::vector<vertex>& polygon, int px, int py);

// Signed distances (negative inside) to the outline of a rounded box and of a circle, and
// the distance to a segment: a stroke's region is where the distance to its path is at most
// half the line width, so pixels far from that band need no integration.
double rounded_box_distance(double x0, double y0, double x1, double y1, double r, double px, double py);
double segment_distance(double x1, double y1, double x2, double y2, double px, double py);

// A pixel whose centre lies further than this from a region's edge is wholly in or out.
inline constexpr double half_diagonal = 0.7072;

// What opaque black ink does to a channel v at coverage c: floor(v (65535 - a16) / 65280).
int inked(int v, double coverage);

}  // namespace reference
