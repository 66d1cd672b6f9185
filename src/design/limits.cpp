#include "design/limits.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "design/clearance.hpp"

namespace design {

namespace {

constexpr double pi = std::numbers::pi;
constexpr double steps_per_mm = 1e4;  // the limits' steps of 0.0001 mm

// A limit worked out in doubles from the design's decimals carries their rounding: one within
// a nanometre of a step is taken as on it, so that the 2 mm between holes less a line width
// is 1.75 mm however it comes out, and 1.75 mm holes touch.
constexpr double on_a_step = 1e-9 * steps_per_mm;

// The largest multiple of a step at most `limit`, and the largest below it. Returned as
// the quotient of whole numbers, which is the double the decimal reads as.
double steps_to(double limit) { return std::floor(limit * steps_per_mm + on_a_step) / steps_per_mm; }
double steps_below(double limit) { return (std::ceil(limit * steps_per_mm - on_a_step) - 1) / steps_per_mm; }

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

double largest_hole_diameter(const parameters& p) {
    hole_clearance least;
    for (int layer = 0; layer < layer_count; ++layer) {
        const hole_clearance c = clearance_of(sheet_shapes(layer, p));
        least.between_holes = std::min(least.between_holes, c.between_holes);
        least.to_lines = std::min(least.to_lines, c.to_lines);
    }
    // Two rings touch when their centres are a diameter and a line width apart; a ring keeps a
    // line width clear of another stroke while its radius, the two half line widths and that
    // width fit between their centre lines.
    return std::min(steps_below(least.between_holes - line_width), steps_to(2 * (least.to_lines - 2 * line_width)));
}

bool holes_fit(const parameters& p) {
    return p.hole_diameter >= min_hole_diameter && p.hole_diameter <= largest_hole_diameter(p);
}

double largest_kerf(const parameters& p) { return std::min(max_kerf, steps_below(p.hole_diameter)); }

double finest_pitch(const parameters& p) {
    parameters with = p;
    auto fits = [&with](long steps) { return with.pitch = double(steps) / steps_per_mm, holes_fit(with); };
    long low = std::lround(min_pitch * steps_per_mm), high = std::lround(max_pitch * steps_per_mm);
    if (!fits(high)) return -1;
    if (fits(low)) return min_pitch;
    while (high - low > 1) {  // fits(high), not fits(low)
        long middle = (low + high) / 2;
        (fits(middle) ? high : low) = middle;
    }
    return double(high) / steps_per_mm;
}

bounds bounds_of(const std::vector<shape>& shapes) {
    bounds b{HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (const shape& s : shapes) std::visit(box_builder{b}, s.geometry);
    return b;
}

bounds drawing_bounds(const parameters& p) {
    std::vector<shape> all;
    for (int layer = 0; layer < layer_count; ++layer) {
        std::vector<shape> shapes = sheet_shapes(layer, p);
        all.insert(all.end(), shapes.begin(), shapes.end());
    }
    return bounds_of(all);
}

double paper_margin(const parameters& p) {
    const bounds b = drawing_bounds(p);
    return std::min({b.left, b.top, p.paper.size.X - b.right, p.paper.size.Y - b.bottom});
}

double largest_thickness(const parameters& p) {
    parameters with = p;
    auto fits = [&with](double thickness) { return with.thickness = thickness, paper_margin(with) >= 0; };
    if (!fits(0)) return -1;
    // The drawing grows with the thickness: bisect in steps of 0.1 micrometre.
    long low = 0, high = std::lround(max_thickness * 1e4) + 1;  // fits(low), and high is past the range
    while (high - low > 1) {
        long middle = (low + high) / 2;
        (fits(middle * 1e-4) ? low : high) = middle;
    }
    return low * 1e-4;
}

}  // namespace design
