#include "canvas/stroker.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace canvas {

namespace {

struct segment {
    point from, to;
    point dir;     // unit direction
    point normal;  // unit, a quarter turn from dir towards +y: the side this walk offsets to
    double length;
};

std::vector<segment> segments_of(const std::vector<point>& pts, bool closed) {
    std::vector<segment> segs;
    size_t n = closed ? pts.size() : pts.size() - 1;
    for (size_t i = 0; i < n; ++i) {
        point a = pts[i], b = pts[(i + 1) % pts.size()];
        point d = b - a;
        double len = std::hypot(d.x, d.y);
        point u = (1 / len) * d;
        segs.push_back({a, b, u, {-u.y, u.x}, len});
    }
    return segs;
}

double angle_of(point v) { return std::atan2(v.y, v.x); }

void round_join(contour& out, const segment& in, const segment& next, double hw, double turn) {
    out.push_back(in.to + hw * in.normal);
    if (std::abs(turn) <= max_chord_angle(hw)) {
        out.push_back(next.from + hw * next.normal);  // the arc is flatter than its chord needs
    } else {
        append_arc(out, in.to, hw, angle_of(in.normal), turn);
    }
}

// The inner side of a join: cut both offset edges where they cross, unless that point lies
// beyond half of either segment; then pivot through the vertex.
void inner_join(contour& out, const segment& in, const segment& next, double hw, double turn) {
    double trim = hw * std::tan(std::abs(turn) / 2);
    if (trim <= in.length / 2 && trim <= next.length / 2) {
        point bisector = in.normal + next.normal;
        out.push_back(in.to + (hw / (1 + dot(in.normal, next.normal))) * bisector);
        return;
    }
    out.push_back(in.to + hw * in.normal);
    out.push_back(in.to);
    out.push_back(next.from + hw * next.normal);
}

// The vertex between `in` and `next` on the normal side.
void join(contour& out, const segment& in, const segment& next, double hw) {
    double turn = std::atan2(cross(in.dir, next.dir), dot(in.dir, next.dir));
    if (turn == std::numbers::pi) turn = -turn;  // a reversal turns round the front of the vertex
    if (turn == 0) {
        out.push_back(in.to + hw * in.normal);
    } else if (turn > 0) {
        inner_join(out, in, next, hw, turn);  // turning towards the normal side
    } else {
        round_join(out, in, next, hw, turn);
    }
}

// One side of a run of segments, offset by hw along their normals, with its joins.
void offset_side(contour& out, const std::vector<segment>& segs, double hw, bool closed) {
    if (!closed) out.push_back(segs.front().from + hw * segs.front().normal);
    for (size_t i = 0; i + 1 < segs.size(); ++i) join(out, segs[i], segs[i + 1], hw);
    if (closed) {
        join(out, segs.back(), segs.front(), hw);
    } else {
        out.push_back(segs.back().to + hw * segs.back().normal);
    }
}

// A half turn around the sub-path's end, from the normal side to the other.
void round_cap(contour& out, const segment& last, double hw) {
    append_arc(out, last.to, hw, angle_of(last.normal), -std::numbers::pi);
}

void stroke_sub_path(std::vector<contour>& out, const sub_path& sub, double hw) {
    if (sub.points.size() < 2) return;
    std::vector<point> reversed(sub.points.rbegin(), sub.points.rend());
    auto forward = segments_of(sub.points, sub.closed);
    auto backward = segments_of(reversed, sub.closed);
    contour side;
    offset_side(side, forward, hw, sub.closed);
    if (sub.closed) {
        out.push_back(std::move(side));
        side.clear();
    } else {
        round_cap(side, forward.back(), hw);
        side.pop_back();  // the cap ends where the other side starts
    }
    offset_side(side, backward, hw, sub.closed);
    if (!sub.closed) {
        round_cap(side, backward.back(), hw);
        side.pop_back();
    }
    out.push_back(std::move(side));
}

}  // namespace

std::vector<contour> stroke_outline(const path& p, double width) {
    std::vector<contour> out;
    for (const auto& sub : p.sub_paths()) stroke_sub_path(out, sub, width / 2);
    return out;
}

}  // namespace canvas
