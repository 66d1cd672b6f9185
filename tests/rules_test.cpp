// What fits and what does not: the rules the design works out from the sizes, against the
// same rules read off the shapes of every layer (tests/shape_measures.hpp); each value's range
// against those readings at its ends and just past them, and against limits worked out here
// by hand; and the papers that take a drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <random>

#include "design/limits.hpp"
#include "design/ranges.hpp"
#include "design/shapes.hpp"
#include "shape_measures.hpp"
#include "shape_parts.hpp"

namespace {

using namespace design;
using test_support::parts;
constexpr double pi = std::numbers::pi, w = line_width / 2;

// The bounds each value has of its own, as limits.hpp gives them.
bool in_own_bounds(const parameters& p) {
    auto size = [](double v) { return v > 0 && v <= 1000; };
    return p.pitch >= 2 && p.pitch <= 10 && p.hole_diameter >= 0.5 && p.thickness >= 0 && p.thickness <= 3 && p.kerf >= 0 &&
           p.kerf <= 0.5 && p.layers >= 1 && p.layers <= 20 && size(p.length) && size(p.height) && size(p.band) &&
           size(p.pocket_step) && p.corner_radius >= 0.5 && p.corner_radius <= 1000 && size(p.paper.size.X) &&
           size(p.paper.size.Y);
}

// Whether a point lies inside a rounded rectangle, by its distance from the rectangle its
// corners' centres span.
bool inside(fcoords c, const rounded_rectangle& r) {
    const double k = r.radius;
    const double x = std::clamp(c.X, r.corner.X + k, r.corner.X + r.size.X - k);
    const double y = std::clamp(c.Y, r.corner.Y + k, r.corner.Y + r.size.Y - k);
    return std::hypot(c.X - x, c.Y - y) <= k;
}

// The first rule, in limits.hpp's order, that the shapes of p's layers break as they are
// measured; none when they keep every one.
std::optional<rule> measured_break(const parameters& p) {
    if (!in_own_bounds(p)) return rule::bounds;
    std::vector<std::vector<shape>> layers;
    for (int layer = 0; layer < p.layers; ++layer) layers.push_back(sheet_shapes(layer, p));
    // Spans: the left half of the bottom row, from its innermost hole outwards along its line;
    // the left side column, the holes over the row's outermost.
    const auto holes = parts<circle>(layers[0], feature::holes);
    const fcoords innermost = holes[0].centre;
    double outermost = innermost.X;
    for (const circle& h : holes) {
        if (std::abs(h.centre.Y - innermost.Y) < 1e-9) outermost = std::min(outermost, h.centre.X);
    }
    double top = HUGE_VAL, bottom = -HUGE_VAL;
    for (const circle& h : holes) {
        if (std::abs(h.centre.X - outermost) < 1e-9 && h.centre.Y < innermost.Y - 1e-9) top = std::min(top, h.centre.Y), bottom = std::max(bottom, h.centre.Y);
    }
    if (innermost.X - outermost < p.pitch / 2 - 1e-9 || bottom - top < p.pitch / 2 - 1e-9) return rule::spans;
    for (const auto& shapes : layers) {
        const rounded_rectangle outline = parts<rounded_rectangle>(shapes, feature::outline).at(0);
        if (2 * outline.radius > std::min(outline.size.X, outline.size.Y) + 1e-9) return rule::corners;
    }
    // Holes: rings apart and a line width clear of the outline, inside it.
    for (const auto& shapes : layers) {
        const test_support::hole_clearance c = test_support::clearance_of(shapes);
        const rounded_rectangle outline = parts<rounded_rectangle>(shapes, feature::outline).at(0);
        bool all_inside = true;
        for (const circle& h : parts<circle>(shapes, feature::holes)) all_inside = all_inside && inside(h.centre, outline);
        if (!(c.between_holes - p.hole_diameter - line_width > 1e-9) || c.to_lines - p.hole_diameter / 2 - 2 * line_width < -1e-9 ||
            !all_inside) {
            return rule::holes;
        }
    }
    // Bands: the centre bands' outer lines within the side bands' inner lines.
    for (const auto& shapes : layers) {
        const auto g = parts<line>(shapes, feature::guide_lines);
        if (g.size() == 7 && (g[6].from.X < g[1].from.X - 1e-9 || g[5].from.X > g[2].from.X + 1e-9)) return rule::bands;
    }
    // Divider: its outer level under the outline's top corner, and all of it, corner arcs too,
    // over the bottom band line.
    for (const auto& shapes : layers) {
        const auto pieces = parts<line>(shapes, feature::divider);
        if (pieces.empty()) continue;
        const rounded_rectangle outline = parts<rounded_rectangle>(shapes, feature::outline).at(0);
        std::vector<shape> divider;
        for (const shape& s : shapes) {
            if (s.feature == feature::divider) divider.push_back(s);
        }
        const double band_line = parts<line>(shapes, feature::guide_lines).at(0).from.Y;
        if (pieces[2].from.Y < outline.corner.Y + outline.radius - 1e-9 || test_support::bounds_of(divider).bottom - w > band_line + 1e-9) {
            return rule::divider;
        }
    }
    std::vector<shape> all;
    for (const auto& shapes : layers) all.insert(all.end(), shapes.begin(), shapes.end());
    const bounds b = test_support::bounds_of(all);
    if (std::min({b.left, b.top, p.paper.size.X - b.right, p.paper.size.Y - b.bottom}) < -1e-9) return rule::paper;
    if (p.kerf >= p.hole_diameter) return rule::kerf;
    return std::nullopt;
}

const char* name_of(std::optional<rule> r) {
    static const char* names[] = {"bounds", "spans", "corners", "holes", "bands", "divider", "paper", "kerf"};
    return r ? names[int(*r)] : "none";
}

// Values as the command line reads them: to 4 decimals.
double decimals(double v) { return std::round(v * 1e4) / 1e4; }

// Sets drawn around the design's sizes, widely enough that each rule breaks in some: the rule
// the design finds broken first is the one the shapes break first.
TEST(rules, are_those_the_shapes_keep) {
    std::mt19937 rng(31);
    auto around = [&rng](double v, double from, double to) { return decimals(v * std::uniform_real_distribution<>(from, to)(rng)); };
    const paper papers[] = {a4, a5, letter, tabloid, paper_of_size({120, 160}), paper_of_size({297, 210})};
    std::map<std::string, int> seen;
    for (int i = 0; i < 600; ++i) {
        parameters p;
        p.length = around(181.2, 0.1, 1.6), p.height = around(70.98, 0.3, 3);
        p.layers = std::uniform_int_distribution<>(1, 8)(rng);
        p.corner_radius = around(4, 0.1, 5), p.band = around(5, 0.3, 2.5), p.pocket_step = around(12, 0.2, 2);
        p.pitch = around(4, 0.5, 1.5), p.hole_diameter = around(2, 0.3, 1.6), p.thickness = around(1, 0, 2);
        p.paper = papers[std::uniform_int_distribution<>(0, 5)(rng)];
        p.fit = i % 3 == 0 ? pitch_fit::exact : pitch_fit::spread;
        p.centred = i % 4 == 0;
        p.kerf = i % 5 == 0 ? around(1, 0, 1.2) : 0;
        SCOPED_TRACE(describe_with_kerf(p));
        const std::optional<rule> want = measured_break(p);
        ASSERT_STREQ(name_of(broken_rule(p)), name_of(want));
        ASSERT_EQ(fits(p), !want);
        ++seen[name_of(want)];
    }
    // (The kerf alone breaks its rule only at its largest on the smallest holes, 0.5 mm each.)
    for (const char* r : {"none", "bounds", "spans", "holes", "corners", "bands", "divider", "paper"}) {
        EXPECT_GE(seen[r], 5) << "too few sets that break " << r << " to tell: " << seen[r];
    }
}

constexpr quantity every_quantity[] = {quantity::length,     quantity::height,      quantity::layers,
                                       quantity::corner_radius, quantity::band,      quantity::pocket_step,
                                       quantity::pitch,      quantity::hole_diameter, quantity::thickness,
                                       quantity::kerf};

const char* name_of(quantity q) {
    static const char* names[] = {"length", "height", "layers", "corner radius", "band", "pocket step", "pitch",
                                  "hole diameter", "thickness", "kerf"};
    return names[int(q)];
}

parameters with(parameters p, quantity q, double v) { return set_value(q, p, v), p; }

parameters sized(parameters tools, double length, double height, int layers, double corner_radius, double band,
                 double pocket_step) {
    tools.length = length, tools.height = height, tools.layers = layers;
    tools.corner_radius = corner_radius, tools.band = band, tools.pocket_step = pocket_step;
    return tools;
}

std::vector<parameters> sets_that_fit() {
    parameters exact, centred_holder = sized({3.38, 1.2, 0.8, a5}, 100, 60, 3, 3, 4, 8), custom;
    exact.fit = pitch_fit::exact;
    centred_holder.centred = true;
    custom.paper = paper_of_size({420, 297});
    custom.kerf = 0.2;
    return {{},
            exact,
            sized({3.38, 1.2, 0.8, a5}, 100, 60, 3, 3, 4, 8),
            sized({25.4 / 7, 1.2, 1, a3}, 250, 95, 4, 5, 6, 15),
            sized({4, 2, 1.2, letter}, 181.2, 70.98, 3, 4, 5, 12),
            sized({}, 181.2, 70.98, 6, 4, 5, 12),
            centred_holder,
            custom};
}

class ranges : public testing::TestWithParam<parameters> {};

// Every value's range holds the set's own value; both ends fit as the shapes measure them,
// and one step past either does not; the values between fit the design's rules.
TEST_P(ranges, hold_the_value_and_end_where_the_shapes_stop_fitting) {
    const parameters& p = GetParam();
    ASSERT_FALSE(measured_break(p));
    for (quantity q : every_quantity) {
        SCOPED_TRACE(name_of(q));
        const range r = range_of(q, p);
        const double step = q == quantity::layers ? 1 : 1e-4;
        ASSERT_FALSE(r.empty());
        EXPECT_TRUE(r.holds(value_of(q, p))) << r.from << " to " << r.to;
        EXPECT_EQ(r.from, decimals(r.from)) << "in steps";
        EXPECT_EQ(r.to, decimals(r.to)) << "in steps";
        EXPECT_STREQ(name_of(measured_break(with(p, q, r.from))), "none") << r.from;
        EXPECT_STREQ(name_of(measured_break(with(p, q, r.to))), "none") << r.to;
        EXPECT_TRUE(measured_break(with(p, q, decimals(r.from - step)))) << r.from << " less a step";
        EXPECT_TRUE(measured_break(with(p, q, decimals(r.to + step)))) << r.to << " and a step";
        for (int i = 1; i < 40; ++i) {
            const double v = q == quantity::layers ? std::round(r.from + (r.to - r.from) * i / 40) : decimals(r.from + (r.to - r.from) * i / 40);
            ASSERT_TRUE(fits(with(p, q, v))) << v << " within " << r.from << " to " << r.to;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(sets, ranges, testing::ValuesIn(sets_that_fit()));

// The limits of the design's own sizes worked out by hand, and the rule that refuses a step
// past each: the last layer whose divider keeps above the bottom band (layer 5's corner arcs
// reach 5 x 12 + 10 + 4 = 74 mm, layer 6's middle would stand at 82 mm, under the band at
// 75.98); the grid's bottom 36 mm under the outline, on the paper's last millimetre; the
// corner hole clear of the corner arc, radius - sqrt2 (radius - 2.5) down to 1.5 mm.
TEST(ranges, end_at_the_limits_of_the_rules) {
    struct row {
        const char* what;
        parameters p;
        quantity q;
        double from, to;
        rule below, above;  // what refuses a step past each end
    };
    parameters letter_paper, exact, single;
    letter_paper.paper = letter;
    exact.fit = pitch_fit::exact;
    single.layers = 1;
    auto up = [](double v) { return std::ceil(v * 1e4 - 1e-6) / 1e4; };
    auto down = [](double v) { return std::floor(v * 1e4 + 1e-6) / 1e4; };
    const double sqrt2 = std::numbers::sqrt2;
    const row table[] = {
        {"layers up to 6", {}, quantity::layers, 1, 6, rule::bounds, rule::divider},
        {"length: the bands apart, the longest layer on A4", {}, quantity::length, 2 * (4.1 + 1.5 * 5), down(210 - 10 - w - 4 * pi),
         rule::bands, rule::paper},
        {"length of one layer: its row's interval, its outline on A4", single, quantity::length, up(2 * (4.1 + 2.5 + 2.25) + 1e-9),
         down(210 - 10 - w), rule::holes, rule::paper},
        {"height: the divider over the band, the grid on A4", {}, quantity::height, 58 - 10 + 5, 297 - 10 - 36 - w, rule::divider,
         rule::paper},
        {"height: the inch scale on Letter", letter_paper, quantity::height, 53, down(279.4 - 10 - 43 - w), rule::divider, rule::paper},
        {"corner radius: the corner hole clear of its arc", {}, quantity::corner_radius, 0.5, down((sqrt2 * 2.5 - 1.5) / (sqrt2 - 1)),
         rule::bounds, rule::holes},
        {"band: the corner hole clear, the divider over the band", {}, quantity::band, up(8 - sqrt2 * 2.5), 80.98 - 58,
         rule::holes, rule::divider},
        {"pocket step: the corner radius, layer 4's middle over the band", {}, quantity::pocket_step, 4, (75.98 - 10) / 4,
         rule::divider, rule::divider},
        {"thickness: the longest layer on A4", {}, quantity::thickness, 0, down((210 - 10 - w - 181.2) / (4 * pi)), rule::bounds,
         rule::paper},
        {"hole diameter: the corner arc", {}, quantity::hole_diameter, 0.5, down(2 * (4 - std::sqrt(4.5) - 0.5)), rule::bounds,
         rule::holes},
        // The exact fit's remainder beside the centre line: 84 - 20 x 4 mm = 4 mm of the row's 21
        // intervals; more than 2.25 mm from a row of 82.25 mm on, until at 86 mm it has 22.
        {"length, the exact fit's remainder", exact, quantity::length, up(2 * (82.25 + 4.1 + 2.5) + 1e-9),
         down(2 * (86 + 4.1 + 2.5) - 1e-9), rule::holes, rule::holes},
        {"pitch, the exact fit's remainder", exact, quantity::pitch, up(84 / 21.5 + 1e-9), down((84 - 2.25) / 20 - 1e-9), rule::holes,
         rule::holes},
    };
    for (const row& r : table) {
        SCOPED_TRACE(r.what);
        const range got = range_of(r.q, r.p);
        EXPECT_NEAR(got.from, r.from, 1e-9);
        EXPECT_NEAR(got.to, r.to, 1e-9);
        const double step = r.q == quantity::layers ? 1 : 1e-4;
        EXPECT_FALSE(broken_rule(with(r.p, r.q, got.from)));
        EXPECT_FALSE(broken_rule(with(r.p, r.q, got.to)));
        EXPECT_STREQ(name_of(broken_rule(with(r.p, r.q, decimals(got.from - step)))), name_of(r.below));
        EXPECT_STREQ(name_of(broken_rule(with(r.p, r.q, decimals(got.to + step)))), name_of(r.above));
    }
}

// A value that does not fit gets the range nearest to it: a length between two of the exact
// fit's ranges the one above or below, whichever is nearer; a set that the paper alone refuses
// no range of a value the paper does not take.
TEST(ranges, of_a_value_that_does_not_fit_are_the_nearest) {
    parameters exact;
    exact.fit = pitch_fit::exact;
    // From 185.2 to 185.7 mm a row of 86 to 86.25 mm: 22 intervals, the remainder 2 to 2.25 mm.
    exact.length = 185.3;
    ASSERT_STREQ(name_of(broken_rule(exact)), "holes");
    EXPECT_NEAR(range_of(quantity::length, exact).to, 185.1999, 1e-9);
    exact.length = 185.6;
    const range above = range_of(quantity::length, exact);
    EXPECT_NEAR(above.from, 185.7001, 1e-9);
    EXPECT_NEAR(above.to, std::floor((210 - 10 - w - 4 * pi) * 1e4) / 1e4, 1e-9) << "the longest layer on A4";
    parameters tall;
    tall.height = 260;
    ASSERT_STREQ(name_of(broken_rule(tall)), "paper");
    EXPECT_NEAR(range_of(quantity::height, tall).to, 250.875, 1e-9);
    EXPECT_TRUE(range_of(quantity::kerf, tall).empty());
    EXPECT_TRUE(range_of(quantity::pitch, tall).empty());
    // A value past its own bounds has the nearest end of them; the others have none.
    parameters coarse;
    coarse.pitch = 12;
    EXPECT_NEAR(range_of(quantity::pitch, coarse).to, 10, 1e-12);
    coarse.pitch = 0;
    EXPECT_NEAR(range_of(quantity::pitch, coarse).from, 2.2642, 1e-12);
    for (quantity q : every_quantity) EXPECT_EQ(range_of(q, coarse).empty(), q != quantity::pitch) << name_of(q);
}

// The smallest listed paper by its area, letter before A4 and tabloid before A3, that a
// drawing stays on; and the least paper of its own size, as the shapes on it measure.
TEST(papers, that_take_a_drawing) {
    struct row {
        parameters p;
        const char* smallest;
    };
    parameters wide, holder = sized({3.38, 1.2, 0.8, a5}, 100, 60, 3, 3, 4, 8), centred = holder;
    wide.length = 300;
    centred.centred = true;
    const row table[] = {
        {{}, "letter"},
        {holder, "a5"},
        {centred, "a5"},
        {sized({25.4 / 7, 1.2, 1, a3}, 250, 95, 4, 5, 6, 15), "tabloid"},
        {sized({}, 181.2, 250, 5, 4, 5, 12), "a4"},  // without the inch scale, which Letter's would not take
        {sized({}, 181.2, 255, 5, 4, 5, 12), "legal"},
        {wide, ""},
    };
    for (const row& r : table) {
        SCOPED_TRACE(describe(r.p));
        const paper* smallest = smallest_listed_paper(r.p);
        EXPECT_STREQ(smallest ? smallest->name : "", r.smallest);
        // The least paper: the drawing on it, and past its edge on one a step smaller.
        const fcoords size = least_paper_size(r.p);
        auto margins = [&r](fcoords s) {
            parameters on = r.p;
            on.paper = paper_of_size(s);
            std::vector<shape> all;
            for (int layer = 0; layer < on.layers; ++layer) {
                for (const shape& sh : sheet_shapes(layer, on)) all.push_back(sh);
            }
            const bounds b = test_support::bounds_of(all);
            return fcoords{std::min(b.left, s.X - b.right), s.Y - b.bottom};
        };
        EXPECT_GE(margins(size).X, 0);
        EXPECT_GE(margins(size).Y, 0);
        EXPECT_LT(margins({size.X - 1e-4, size.Y}).X, 0);
        EXPECT_LT(margins({size.X, size.Y - 1e-4}).Y, 0);
    }
}

}  // namespace
