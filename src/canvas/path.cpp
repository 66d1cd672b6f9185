/*
 * Collects points into sub-paths for the stroker. Every added point passes through move_to or
 * line_to, which keep neighbours apart, and open_ tells whether the last sub-path can still grow.
 */
#include "canvas/path.hpp"

#include <cmath>

namespace canvas {

namespace {

bool coincide(point a, point b) { return std::abs(a.x - b.x) <= same_point && std::abs(a.y - b.y) <= same_point; }

}  // namespace

void path::move_to(point p) {
    subs_.push_back({{p}, false});
    open_ = true;
}

void path::line_to(point p) {
    if (!open_) return move_to(p);
    auto& pts = subs_.back().points;
    // The stroker divides by each segment's length, so a repeated point must not get in.
    if (!coincide(pts.back(), p)) pts.push_back(p);
}

void path::arc(point c, double r, double a1, double a2) {
    line_to({c.x + r * std::cos(a1), c.y + r * std::sin(a1)});
    std::vector<point> pts;
    append_arc(pts, c, r, a1, a2 - a1);
    for (point p : pts) line_to(p);
}

void path::close() {
    if (!open_) return;
    auto& sub = subs_.back();
    // The closing segment already returns to the start, so a repeated last point would give it
    // almost no length.
    if (sub.points.size() > 1 && coincide(sub.points.back(), sub.points.front())) sub.points.pop_back();
    sub.closed = true;
    open_ = false;
}

void path::clear() {
    subs_.clear();
    open_ = false;
}

}  // namespace canvas
