#include "design/limits.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "design/hole_spans.hpp"
#include "design/rule_figures.hpp"

namespace design {

namespace {

using namespace figures;

bool within(double v, double from, double to) { return v >= from && v <= to; }
bool a_size(double v) { return v > 0 && v <= max_size; }

bool in_bounds(const parameters& p) {
    return within(p.pitch, min_pitch, max_pitch) && p.hole_diameter >= min_hole_diameter &&
           within(p.thickness, 0, max_thickness) && within(p.kerf, 0, max_kerf) && within(p.layers, 1, max_layers) &&
           a_size(p.length) && a_size(p.height) && a_size(p.band) && a_size(p.pocket_step) &&
           within(p.corner_radius, min_corner_radius, max_size) && a_size(p.paper.size.X) && a_size(p.paper.size.Y);
}

// Without the clamp that gives every span its end holes: round(span / pitch) at least 1.
bool holds_an_interval(double span, double pitch) { return span + rounding >= pitch / 2; }

bool divider_inside(const parameters& p) {
    const divider_reach r = divider_reach_of(p);
    return p.layers < 3 || (r.top_outer + rounding >= page_margins + p.corner_radius && r.depth(p) <= bottom_band(p) + rounding);
}

}  // namespace

std::optional<rule> broken_rule(const parameters& p) {
    if (!in_bounds(p)) return rule::bounds;
    if (!holds_an_interval(bottom_row_half_span(p), p.pitch) || !holds_an_interval(column_span(p), p.pitch)) return rule::spans;
    if (2 * p.corner_radius > std::min(p.length, p.height) + rounding) return rule::corners;
    if (!holes_fit(p)) return rule::holes;
    if (p.layers >= 2 && bottom_row_half_span(p) + rounding < p.band) return rule::bands;
    if (!divider_inside(p)) return rule::divider;
    if (!on_the_paper(p)) return rule::paper;
    if (p.kerf > largest_kerf(p)) return rule::kerf;
    return std::nullopt;
}

bool fits(const parameters& p) { return !broken_rule(p); }

// Two rings touch when their centres are a diameter and a line width apart; a ring keeps a
// line width clear of another stroke while its radius, the two half line widths and that
// width fit between their centre lines.
double largest_hole_diameter(const parameters& p) {
    const hole_spans spans = hole_spans_of(p);
    const double between = std::min({least_interval(spans.bottom_row_half), least_interval(spans.column), fixed_gap});
    return std::min(steps_below(between - line_width), steps_to(2 * (hole_to_outline(p) - 2 * line_width)));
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

// Every layer's outline, holes, lines and grid, each moved across by its own distance when
// centred: the longest layer the least, the shortest the most. The longest layer's outline
// and holes reach furthest out, the shortest layer's grid furthest right.
bounds drawing_bounds(const parameters& p) {
    const layer_dimensions longest = dimensions_of(0, p), shortest = dimensions_of(p.layers - 1, p);
    auto shift = [&p](const layer_dimensions& d) {
        return p.centred ? (p.paper.size.X - d.stencil_dimensions.X) / 2 - page_margins : 0;
    };
    const double w = line_width / 2, reach = hole_reach(p);
    return {shift(longest) + page_margins - reach - w, page_margins - hole_reach_up(p) - w,
            std::max(shift(longest) + longest.right_x + reach, shift(shortest) + below_right(p)) + w,
            longest.bottom_y + std::max(reach, below_depth(p)) + w};
}

double paper_margin(const parameters& p) {
    const bounds b = drawing_bounds(p);
    return std::min({b.left, b.top, p.paper.size.X - b.right, p.paper.size.Y - b.bottom});
}

bool on_the_paper(const parameters& p) { return paper_margin(p) + rounding >= 0; }

double largest_thickness(const parameters& p) {
    parameters with = p;
    auto fits = [&with](long steps) { return with.thickness = double(steps) / steps_per_mm, on_the_paper(with); };
    if (!fits(0)) return -1;
    const long most = std::lround(max_thickness * steps_per_mm);
    if (p.layers < 2 || fits(most)) return max_thickness;
    // The longest layer is longer than the shortest by (layers - 1) x pi thicknesses.
    const double t_limit = (longest_on_paper(p) - p.length) / ((p.layers - 1) * std::numbers::pi);
    long t = std::clamp(long(std::floor(t_limit * steps_per_mm)), 0L, most);
    while (t > 0 && !fits(t)) --t;
    while (t < most && fits(t + 1)) ++t;
    return double(t) / steps_per_mm;
}

}  // namespace design
