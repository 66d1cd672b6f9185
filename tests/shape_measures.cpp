/*
 * Measures distances and extents of shapes by visiting each geometry variant with one of two
 * function objects. One takes a fixed point and reduces every stroked kind to distances from
 * segments and arcs; the other widens a shared box by what each shape covers. The hole clearance
 * uses both: the box gives a cheap lower bound, and the exact distance is worked out only where
 * that bound could still lower the result. Labels yield infinity in one and leave the box alone in
 * the other, so they never affect a minimum.
 */
#include "shape_measures.hpp"

#include <algorithm>
#include <numbers>

namespace test_support {

using namespace design;

namespace {

constexpr double pi = std::numbers::pi;

double distance(fcoords a, fcoords b) { return std::sqrt((a.X - b.X) * (a.X - b.X) + (a.Y - b.Y) * (a.Y - b.Y)); }

double to_segment(fcoords p, fcoords a, fcoords b) {
    const double dx = b.X - a.X, dy = b.Y - a.Y, length2 = dx * dx + dy * dy;
    // The clamp holds the nearest point between the ends. A segment of no length takes t = 0,
    // which avoids dividing by zero and measures to its single point.
    const double t = length2 == 0 ? 0 : std::clamp(((p.X - a.X) * dx + (p.Y - a.Y) * dy) / length2, 0.0, 1.0);
    return distance(p, {a.X + t * dx, a.Y + t * dy});
}

// From angle a1 to a2 through the signed angle a2 - a1, as design::arc runs.
double to_arc(fcoords p, fcoords c, double r, double a1, double a2) {
    const double sweep = std::abs(a2 - a1);
    // The angle travelled from a1 in the arc's own direction, brought into 0 to 2 pi whatever turn
    // atan2 reports. For an arc from 3 pi/2 to 2 pi and a point at -pi/4, the difference -7 pi/4
    // becomes pi/4, within the sweep of pi/2.
    const double from_start = std::remainder((a2 > a1 ? 1 : -1) * (std::atan2(p.Y - c.Y, p.X - c.X) - a1) - pi, 2 * pi) + pi;
    if (sweep >= 2 * pi || from_start <= sweep) return std::abs(distance(p, c) - r);
    auto at = [&](double a) { return fcoords{c.X + r * std::cos(a), c.Y + r * std::sin(a)}; };
    // Outside the sweep the nearest point of the arc is one of its ends.
    return std::min(distance(p, at(a1)), distance(p, at(a2)));
}

struct distance_from {
    fcoords p;

    double operator()(const circle& c) const { return std::abs(distance(p, c.centre) - c.radius); }
    double operator()(const line& l) const { return to_segment(p, l.from, l.to); }
    double operator()(const arc& a) const { return to_arc(p, a.centre, a.radius, a.a1, a.a2); }
    double operator()(const rectangle& r) const { return to_box_edges(r.corner, r.size, 0); }
    // The edges between the corners, and the corners' quarter circles.
    double operator()(const rounded_rectangle& r) const {
        const double x0 = r.corner.X, y0 = r.corner.Y, x1 = x0 + r.size.X, y1 = y0 + r.size.Y, k = r.radius;
        // Y grows downwards, so 3 pi/2 points to the top edge and pi/2 to the bottom; the four
        // arcs start with the top right corner and go round by increasing angle.
        return std::min({to_box_edges(r.corner, r.size, k), to_arc(p, {x1 - k, y0 + k}, k, 3 * pi / 2, 2 * pi),
                         to_arc(p, {x1 - k, y1 - k}, k, 0, pi / 2), to_arc(p, {x0 + k, y1 - k}, k, pi / 2, pi),
                         to_arc(p, {x0 + k, y0 + k}, k, pi, 3 * pi / 2)});
    }
    double operator()(const label&) const { return HUGE_VAL; }

    // The four edges of a box, each shortened by `k` at both ends.
    double to_box_edges(fcoords corner, fcoords size, double k) const {
        const double x0 = corner.X, y0 = corner.Y, x1 = x0 + size.X, y1 = y0 + size.Y;
        return std::min({to_segment(p, {x0 + k, y0}, {x1 - k, y0}), to_segment(p, {x1, y0 + k}, {x1, y1 - k}),
                         to_segment(p, {x1 - k, y1}, {x0 + k, y1}), to_segment(p, {x0, y1 - k}, {x0, y0 + k})});
    }
};

bool crosses_the_bands(feature f) { return f == feature::guide_lines || f == feature::divider; }

// Holds a reference, so its const operators still widen the caller's box.
struct box_builder {
    bounds& b;

    void point(double x, double y, double reach) const {
        b.left = std::min(b.left, x - reach), b.right = std::max(b.right, x + reach);
        b.top = std::min(b.top, y - reach), b.bottom = std::max(b.bottom, y + reach);
    }
    void operator()(const circle& c) const { point(c.centre.X, c.centre.Y, c.radius + line_width / 2); }
    void operator()(const line& l) const {
        point(l.from.X, l.from.Y, line_width / 2);
        point(l.to.X, l.to.Y, line_width / 2);
    }
    // Its ends, and each quarter point of its circle that it passes.
    void operator()(const arc& a) const {
        auto at = [&](double angle) {
            point(a.centre.X + a.radius * std::cos(angle), a.centre.Y + a.radius * std::sin(angle), line_width / 2);
        };
        at(a.a1), at(a.a2);
        const double from = std::min(a.a1, a.a2), to = std::max(a.a1, a.a2);
        // Starts at the first multiple of pi/2 not below the lower angle: from pi/4 to 3 pi/4 only
        // pi/2 is added, the lowest point on the page. Without these points a bulge beyond both
        // ends would be missed.
        for (double q = std::ceil(from / (pi / 2)) * (pi / 2); q < to; q += pi / 2) at(q);
    }
    void operator()(const rectangle& r) const { corners(r.corner, r.size); }
    void operator()(const rounded_rectangle& r) const { corners(r.corner, r.size); }
    void operator()(const label&) const {}
    void corners(fcoords corner, fcoords size) const {
        point(corner.X, corner.Y, line_width / 2);
        point(corner.X + size.X, corner.Y + size.Y, line_width / 2);
    }
};

}  // namespace

bounds bounds_of(const std::vector<shape>& shapes) {
    // Inside out at first, so the first point sets all four sides; with no shapes, or labels
    // alone, it stays that way.
    bounds b{HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (const shape& s : shapes) std::visit(box_builder{b}, s.geometry);
    return b;
}

double distance_to(fcoords point, const geometry_of_shape& g) { return std::visit(distance_from{point}, g); }

hole_clearance clearance_of(const std::vector<shape>& shapes) {
    std::vector<fcoords> holes;
    for (const shape& s : shapes) {
        if (const circle* c = std::get_if<circle>(&s.geometry); c && s.feature == feature::holes) holes.push_back(c->centre);
    }
    hole_clearance least;
    for (size_t i = 0; i < holes.size(); ++i) {
        // Each pair is measured once; with fewer than two holes the distance stays HUGE_VAL.
        for (size_t j = i + 1; j < holes.size(); ++j) least.between_holes = std::min(least.between_holes, distance(holes[i], holes[j]));
    }
    for (const shape& s : shapes) {
        if (s.feature == feature::holes || crosses_the_bands(s.feature)) continue;
        // The box around a shape's stroke is nowhere further from a point than its line: a hole
        // as far from the box as the least distance yet comes no nearer.
        const bounds box = bounds_of({s});
        for (fcoords h : holes) {
            // Zero along an axis where the hole lies within the box's span. A label's inside-out
            // box gives infinity here, which fails the comparison below.
            const double dx = std::max({box.left - h.X, 0.0, h.X - box.right}), dy = std::max({box.top - h.Y, 0.0, h.Y - box.bottom});
            if (dx * dx + dy * dy < least.to_lines * least.to_lines) least.to_lines = std::min(least.to_lines, distance_to(h, s.geometry));
        }
    }
    return least;
}

}  // namespace test_support
