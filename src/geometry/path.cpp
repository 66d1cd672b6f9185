/*
 * Records sub-paths as they are drawn and turns them into polylines on request. Drawing calls
 * extend the last entry of subs_ while open_ is set; close() unsets it, so the next line or arc
 * starts a new entry. flatten() only reads that record.
 */
#include "geometry/path.hpp"

#include <cmath>

#include "geometry/flatten.hpp"

namespace geometry {

namespace {

bool coincide(point a, point b) { return std::abs(a.x - b.x) <= same_point && std::abs(a.y - b.y) <= same_point; }

// Needs a non-empty list: flatten() seeds it with the sub-path's start.
void append_point(polyline& out, point p) {
    if (!coincide(out.points.back(), p)) out.points.push_back(p);
}

}  // namespace

point arc::start() const { return {c.x + r * std::cos(a1), c.y + r * std::sin(a1)}; }

void path::move_to(point p) {
    subs_.push_back({p, {}, false});
    open_ = true;
}

void path::line_to(point p) {
    if (!open_) return move_to(p);
    subs_.back().segments.emplace_back(p);
}

void path::add_arc(const arc& a) {
    if (!open_) move_to(a.start());
    subs_.back().segments.emplace_back(a);
}

void path::close() {
    if (!open_) return;
    subs_.back().closed = true;
    open_ = false;
}

void path::clear() {
    subs_.clear();
    open_ = false;
}

std::vector<polyline> path::flatten() const {
    std::vector<polyline> out;
    std::vector<point> chord_ends;
    for (const sub_path& sub : subs_) {
        polyline& line = out.emplace_back(polyline{{sub.start}, sub.closed});
        for (const segment& s : sub.segments) {
            if (const point* p = std::get_if<point>(&s)) {
                append_point(line, *p);
                continue;
            }
            const arc& a = std::get<arc>(s);
            append_point(line, a.start());
            chord_ends.clear();
            append_arc(chord_ends, a.c, a.r, a.a1, a.a2 - a.a1);
            for (point p : chord_ends) append_point(line, p);
        }
        // A full circle's last chord ends back at its start. Keeping that point would give the
        // closing segment almost no length, and the stroker divides by segment length.
        if (sub.closed && line.points.size() > 1 && coincide(line.points.back(), line.points.front())) {
            line.points.pop_back();
        }
    }
    return out;
}

}  // namespace geometry
