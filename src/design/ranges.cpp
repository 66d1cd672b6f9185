#include "design/ranges.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "design/limits.hpp"
#include "design/rule_figures.hpp"
#include "design/span_windows.hpp"

namespace design {

namespace {

using namespace figures;

constexpr double sqrt2 = std::numbers::sqrt2, step = 1 / steps_per_mm;

// What bounds a value: an interval that every rule bounding it from one side leaves, and the
// windows of the spans whose holes it moves.
struct bounding {
    range within;
    std::vector<span_windows> spans;
};

range intersect(range a, range b) { return {std::max(a.from, b.from), std::min(a.to, b.to)}; }

// A span's windows along a value x of which it takes a share `a` (negative when it shrinks
// as x grows): its length `span` at p's value x0 of it, span + a (x - x0) at x.
span_windows span_along(double a, double span, double x0, const parameters& p) {
    return span_windows::along_length(a, span - a * x0, p.pitch, p.fit, apart(p.hole_diameter));
}

// The largest corner radius with which a hole `a` from a side and `b` from the top or bottom
// stays clear: inside the corner's square, until radius - hypot(radius - a, radius - b) comes
// down to the clearance k.
double largest_radius_for(double a, double b, double k) {
    if (std::min(a, b) < k) return -HUGE_VAL;
    return (a + b - k) + std::sqrt(2 * (a - k) * (b - k));
}

// The least band whose holes half a band from the side and `b` from the top or bottom stay
// clear of a corner of `radius`: its half from radius - sqrt((radius - k)^2 - (radius - b)^2).
double least_band_for(double b, double radius, double k) {
    if (b < k) return HUGE_VAL;
    if (radius <= b) return 2 * k;
    return 2 * (radius - std::sqrt((radius - k) * (radius - k) - (radius - b) * (radius - b)));
}

bounding length_bounds(const parameters& p) {
    const double w = line_width / 2, longest_allowance = dimensions_of(0, p).arc_allowance;
    double least = std::max(step, 2 * p.corner_radius);
    if (p.layers >= 2) least = std::max(least, 2 * (initial_hole_spacing_from_center + 1.5 * p.band));
    // Centred, the shortest layer's grid stands furthest right: (W - L) / 2 + its right <= W.
    if (p.centred) least = std::max(least, 2 * (below_right(p) - page_margins + w) - p.paper.size.X);
    const double most = std::min(max_size, longest_on_paper(p) - 2 * longest_allowance);
    return {{least, most}, {span_along(0.5, bottom_row_half_span(p), p.length, p)}};
}

bounding height_bounds(const parameters& p) {
    double least = std::max(step, 2 * p.corner_radius);
    if (p.layers >= 3) least = std::max(least, divider_reach_of(p).depth(p) - page_margins + p.band);
    const double most = std::min(max_size, p.paper.size.Y - page_margins - below_depth(p) - line_width / 2);
    return {{least, most}, {span_along(1, column_span(p), p.height, p)}};
}

bounding corner_bounds(const parameters& p) {
    const double k = clear(p.hole_diameter), side = p.band / 2;
    double most = std::min({max_size, p.height / 2, p.length / 2, largest_radius_for(side, column_below_top, k)});
    // The end of the bottom row: radius - sqrt2 (radius - side) down to k.
    most = std::min(most, side < k ? -HUGE_VAL : (sqrt2 * side - k) / (sqrt2 - 1));
    if (p.layers >= 3) {
        const divider_reach r = divider_reach_of(p);
        most = std::min({most, r.top_outer - page_margins, bottom_band(p) - r.deepest_outer});
    }
    return {{min_corner_radius, most}, {}};
}

bounding band_bounds(const parameters& p) {
    const double k = clear(p.hole_diameter), radius = p.corner_radius;
    const double least = std::max({step, 2 * k, 2 * radius - sqrt2 * (radius - k), least_band_for(column_below_top, radius, k)});
    double most = max_size;
    if (p.layers >= 2) most = std::min(most, (p.length / 2 - initial_hole_spacing_from_center) / 1.5);
    if (p.layers >= 3) most = std::min(most, page_margins + p.height - divider_reach_of(p).depth(p));
    return {{least, most}, {span_along(-0.5, bottom_row_half_span(p), p.band, p), span_along(-0.5, column_span(p), p.band, p)}};
}

// The divider's levels are whole numbers of pocket steps below the outline's top.
bounding pocket_step_bounds(const parameters& p) {
    if (p.layers < 3) return {{step, max_size}, {}};
    parameters unit = p;
    unit.pocket_step = 1;
    const divider_reach steps = divider_reach_of(unit);
    const double room = bottom_band(p) - page_margins;
    const double most = std::min({max_size, (room - p.corner_radius) / (steps.deepest_outer - page_margins),
                                  room / (steps.deepest_centre - page_margins)});
    return {{std::max(step, p.corner_radius), most}, {}};
}

bounding pitch_bounds(const parameters& p) {
    const double c = apart(p.hole_diameter);
    return {{min_pitch, max_pitch},
            {span_windows::along_pitch(bottom_row_half_span(p), p.fit, c), span_windows::along_pitch(column_span(p), p.fit, c)}};
}

bounding thickness_bounds(const parameters& p) {
    if (p.layers < 2) return {{0, max_thickness}, {}};
    const double most = (longest_on_paper(p) - p.length) / ((p.layers - 1) * std::numbers::pi);
    return {{0, std::min(max_thickness, most)}, {}};
}

bounding bounds_of(quantity q, const parameters& p) {
    switch (q) {
        case quantity::length: return length_bounds(p);
        case quantity::height: return height_bounds(p);
        case quantity::corner_radius: return corner_bounds(p);
        case quantity::band: return band_bounds(p);
        case quantity::pocket_step: return pocket_step_bounds(p);
        case quantity::pitch: return pitch_bounds(p);
        case quantity::hole_diameter: return {{std::max(min_hole_diameter, p.kerf + step), largest_hole_diameter(p)}, {}};
        case quantity::thickness: return thickness_bounds(p);
        case quantity::kerf: return {{0, largest_kerf(p)}, {}};
        case quantity::layers: break;
    }
    return {{1, max_layers}, {}};
}

// Within b.within, where every span's window holds: from x up to the first value that all hold,
// or (downwards) down to the last; the window they share there.
range search(double x, const bounding& b, bool up) {
    double u = up ? std::max(x, b.within.from) : std::min(x, b.within.to);
    for (int moves = 0; moves < 10000 && b.within.holds(u); ++moves) {
        range shared = b.within;
        bool moved = false;
        for (const span_windows& s : b.spans) {
            const range w = up ? s.next(u, b.within) : s.previous(u, b.within);
            if (w.empty()) return {};
            if (!w.holds(u)) {
                u = up ? w.from : w.to;
                moved = true;
                break;
            }
            shared = intersect(shared, w);
        }
        if (!moved) return shared;
    }
    return {};
}

// The interval that holds x, or the nearer one.
range around(double x, const bounding& b) {
    const range above = search(x, b, true), below = search(x, b, false);
    if (above.empty()) return below;
    if (below.empty() || above.holds(x)) return above;
    return x - below.to < above.from - x ? below : above;
}

// The ends worked out in doubles taken to the steps on which the rules themselves hold: a
// formula's rounding may put an end a step either side.
range settled(quantity q, const parameters& p, range r) {
    parameters with = p;
    auto holds = [&](long i) { return set_value(q, with, double(i) / steps_per_mm), fits(with); };
    if (r.empty() || !std::isfinite(r.from) || !std::isfinite(r.to)) return {};
    long from = long(std::ceil(r.from * steps_per_mm - on_a_step)), to = long(std::floor(r.to * steps_per_mm + on_a_step));
    for (int i = 0; i < 3 && from <= to && !holds(from); ++i) ++from;
    for (int i = 0; i < 3 && from <= to && !holds(to); ++i) --to;
    if (from > to || !holds(from) || !holds(to)) return {};
    for (int i = 0; i < 3 && holds(from - 1); ++i) --from;
    for (int i = 0; i < 3 && holds(to + 1); ++i) ++to;
    return {double(from) / steps_per_mm, double(to) / steps_per_mm};
}

// Every count of layers from 1 up, each checked: the runs of those that fit, and of them the
// one that holds p's count or else the nearest.
range layer_range(const parameters& p) {
    parameters with = p;
    auto distance = [&p](range r) { return r.holds(p.layers) ? 0 : std::min(std::abs(r.from - p.layers), std::abs(r.to - p.layers)); };
    range best, run;
    for (int n = 1; n <= max_layers + 1; ++n) {
        with.layers = n;
        if (n <= max_layers && fits(with)) {
            run = run.empty() ? range{double(n), double(n)} : range{run.from, double(n)};
            continue;
        }
        if (!run.empty() && (best.empty() || distance(run) <= distance(best))) best = run;  // a tie: the one above
        run = {};
    }
    return best;
}

}  // namespace

double value_of(quantity q, const parameters& p) {
    switch (q) {
        case quantity::length: return p.length;
        case quantity::height: return p.height;
        case quantity::layers: return p.layers;
        case quantity::corner_radius: return p.corner_radius;
        case quantity::band: return p.band;
        case quantity::pocket_step: return p.pocket_step;
        case quantity::pitch: return p.pitch;
        case quantity::hole_diameter: return p.hole_diameter;
        case quantity::thickness: return p.thickness;
        case quantity::kerf: return p.kerf;
    }
    return 0;
}

void set_value(quantity q, parameters& p, double v) {
    switch (q) {
        case quantity::length: p.length = v; break;
        case quantity::height: p.height = v; break;
        case quantity::layers: p.layers = int(v); break;
        case quantity::corner_radius: p.corner_radius = v; break;
        case quantity::band: p.band = v; break;
        case quantity::pocket_step: p.pocket_step = v; break;
        case quantity::pitch: p.pitch = v; break;
        case quantity::hole_diameter: p.hole_diameter = v; break;
        case quantity::thickness: p.thickness = v; break;
        case quantity::kerf: p.kerf = v; break;
    }
}

range range_of(quantity q, const parameters& p) {
    // Another value out of its own bounds: none of q makes p fit (nor is any formula safe).
    parameters others = p;
    set_value(q, others, value_of(q, parameters{}));
    if (broken_rule(others) == rule::bounds) return {};
    if (q == quantity::layers) return layer_range(p);
    return settled(q, p, around(value_of(q, p), bounds_of(q, p)));
}

const paper* smallest_listed_paper(const parameters& p) {
    parameters on = p;
    for (const paper& listed : listed_papers) {
        on.paper = listed;
        if (on_the_paper(on)) return &listed;
    }
    return nullptr;
}

// Of no listed size, so with the inch scale. Centred, each layer stands mid-paper: the longest
// takes its margins each side, and the shortest's grid as much room right of the middle as
// reaches past its outline's half.
fcoords least_paper_size(const parameters& p) {
    parameters on = p;
    on.paper = paper_of_size({max_size, max_size});
    const double w = line_width / 2;
    const bounds drawn = drawing_bounds(on);
    const double width = p.centred ? std::max(dimensions_of(0, p).stencil_dimensions.X + 2 * (hole_reach(p) + w),
                                              2 * (below_right(on) - page_margins + w) - p.length)
                                   : drawn.right;
    auto up = [](double v) { return std::ceil(v * steps_per_mm - on_a_step) / steps_per_mm; };
    fcoords size{up(width), up(drawn.bottom)};
    // A formula's rounding may leave the drawing a hair past an edge: a step more there.
    on.paper = paper_of_size(size);
    if (size.X - drawing_bounds(on).right < 0) size.X += step;
    if (size.Y - drawn.bottom < 0) size.Y += step;
    return size;
}

}  // namespace design
