#include "geometry/stroker.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "geometry/flatten.hpp"

namespace geometry {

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
    segs.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        point a = pts[i], b = pts[i + 1 < pts.size() ? i + 1 : 0];  // wrapped by a test: % divides
        point d = b - a;
        double len = std::sqrt(dot(d, d));
        point u = (1 / len) * d;
        segs.push_back({a, b, u, {-u.y, u.x}, len});
    }
    return segs;
}

// The same segments walked the other way, in the order segments_of would give them for the
// points reversed: each one swaps its ends and turns its direction and normal round.
std::vector<segment> reversed(const std::vector<segment>& segs, bool closed) {
    std::vector<segment> out;
    size_t n = segs.size();
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        // Closed, the walk back starts before the closing segment and ends with it.
        const segment& s = segs[closed ? (i + 1 < n ? n - 2 - i : n - 1) : n - 1 - i];
        out.push_back({s.to, s.from, -1 * s.dir, -1 * s.normal, s.length});
    }
    return out;
}

double angle_of(point v) { return std::atan2(v.y, v.x); }

// The outer side of a join: a round arc about the vertex. A turn so slight that the arc's
// chord would stray less than `flatness` from it takes the corner where the two offset edges
// meet instead; it lies as little outside the arc as the chord would lie inside.
void round_join(contour& out, const segment& in, const segment& next, double hw, double cos_turn, double sin_turn) {
    double k = 1 - flatness / hw;  // cos of half the largest chord angle on radius hw
    if (cos_turn >= 2 * k * k - 1) {
        out.push_back(in.to + (hw / (1 + cos_turn)) * (in.normal + next.normal));
        return;
    }
    out.push_back(in.to + hw * in.normal);
    append_arc(out, in.to, hw, angle_of(in.normal), std::atan2(sin_turn, cos_turn));
}

// The inner side of a join: cut both offset edges where they cross, where that point lies on
// both segments (within what earlier cuts left of them); otherwise pivot through the vertex.
// Returns how much of each segment the cut took.
double inner_join(contour& out, const segment& in, const segment& next, double hw, double cos_turn,
                  double sin_turn, double room_in, double room_next) {
    double trim = hw * sin_turn / (1 + cos_turn);  // hw tan(turn / 2)
    if (trim <= room_in && trim <= room_next) {
        out.push_back(in.to + (hw / (1 + cos_turn)) * (in.normal + next.normal));
        return trim;
    }
    out.push_back(in.to + hw * in.normal);
    out.push_back(in.to);
    out.push_back(next.from + hw * next.normal);
    return 0;
}

// The vertex between `in` and `next` on the normal side, where room_in and room_next are the
// lengths of the two offset edges still uncut. Returns the length cut from each.
double join(contour& out, const segment& in, const segment& next, double hw, double room_in, double room_next) {
    double cos_turn = dot(in.dir, next.dir), sin_turn = cross(in.dir, next.dir);
    if (sin_turn > 0) return inner_join(out, in, next, hw, cos_turn, sin_turn, room_in, room_next);
    if (sin_turn < 0 || cos_turn < 0) {
        // A reversal (sin 0, cos -1) turns round the front of the vertex.
        round_join(out, in, next, hw, cos_turn, sin_turn == 0 ? -0.0 : sin_turn);
    } else {
        out.push_back(in.to + hw * in.normal);
    }
    return 0;
}

// One side of a run of segments, offset by hw along their normals, with its joins.
void offset_side(contour& out, const std::vector<segment>& segs, double hw, bool closed) {
    if (!closed) out.push_back(segs.front().from + hw * segs.front().normal);
    double cut_start = 0, first_cut_end = 0;  // cut from the current segment's start; from the first's end
    for (size_t i = 0; i + 1 < segs.size(); ++i) {
        cut_start = join(out, segs[i], segs[i + 1], hw, segs[i].length - cut_start, segs[i + 1].length);
        if (i == 0) first_cut_end = cut_start;
    }
    if (closed) {
        join(out, segs.back(), segs.front(), hw, segs.back().length - cut_start, segs.front().length - first_cut_end);
    } else {
        out.push_back(segs.back().to + hw * segs.back().normal);
    }
}

// A half turn around the sub-path's end, from the normal side to the other.
void round_cap(contour& out, const segment& last, double hw) {
    append_arc(out, last.to, hw, angle_of(last.normal), -std::numbers::pi);
}

void stroke_polyline(std::vector<contour>& out, const polyline& sub, double hw) {
    if (sub.points.size() < 2) return;
    auto forward = segments_of(sub.points, sub.closed);
    auto backward = reversed(forward, sub.closed);
    contour side;
    side.reserve(sub.closed ? forward.size() : 2 * forward.size());
    offset_side(side, forward, hw, sub.closed);
    if (sub.closed) {
        out.push_back(std::move(side));
        side = {};
        side.reserve(forward.size());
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
    for (const polyline& sub : p.flatten()) stroke_polyline(out, sub, width / 2);
    return out;
}

}  // namespace geometry
