#include "design/limits.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "design/hole_spans.hpp"

namespace design {

namespace {

constexpr double pi = std::numbers::pi;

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

double hole_diameter_limit(const parameters& p) { return closest_hole_centres(p.pitch) - line_width; }

// A diameter given in decimals that lands on the limit, such as 5.23 mm below the 5.48 mm
// between a column and the bottom row, must count as touching whatever the rounding of the
// figures the limit is made of: within a micrometre of it counts as on it.
bool rings_apart(const parameters& p) { return p.hole_diameter < hole_diameter_limit(p) - 1e-6; }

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
