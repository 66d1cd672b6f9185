// How large the holes may be: the distances measured on the shapes against dense samples of
// each shape taken here, and the largest diameter, the finest pitch and the largest kerf
// against figures worked out here from the design's own definitions.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "shape_measures.hpp"
#include "design/hole_spans.hpp"
#include "design/limits.hpp"
#include "design/shapes.hpp"
#include "shape_parts.hpp"

namespace {

using namespace design;
constexpr double pi = std::numbers::pi;

using test_support::parts;
using test_support::bounds_of;
using test_support::clearance_of;
using test_support::distance_to;
using test_support::hole_clearance;

// Points along a shape's centre line, `step` mm apart or closer, from the definitions in
// design/shapes.hpp.
void sample_segment(fcoords a, fcoords b, double step, std::vector<fcoords>& out) {
    const int n = std::max(1, int(std::ceil(std::hypot(b.X - a.X, b.Y - a.Y) / step)));
    for (int i = 0; i <= n; ++i) out.push_back({a.X + (b.X - a.X) * i / n, a.Y + (b.Y - a.Y) * i / n});
}

void sample_arc(fcoords c, double r, double a1, double a2, double step, std::vector<fcoords>& out) {
    const int n = std::max(1, int(std::ceil(std::abs(a2 - a1) * r / step)));
    for (int i = 0; i <= n; ++i) {
        const double a = a1 + (a2 - a1) * i / n;
        out.push_back({c.X + r * std::cos(a), c.Y + r * std::sin(a)});
    }
}

std::vector<fcoords> samples(const geometry_of_shape& g, double step) {
    std::vector<fcoords> out;
    if (const circle* c = std::get_if<circle>(&g)) sample_arc(c->centre, c->radius, 0, 2 * pi, step, out);
    if (const line* l = std::get_if<line>(&g)) sample_segment(l->from, l->to, step, out);
    if (const arc* a = std::get_if<arc>(&g)) sample_arc(a->centre, a->radius, a->a1, a->a2, step, out);
    if (const rectangle* r = std::get_if<rectangle>(&g)) {
        const double x0 = r->corner.X, y0 = r->corner.Y, x1 = x0 + r->size.X, y1 = y0 + r->size.Y;
        for (auto [a, b] : {std::pair{fcoords{x0, y0}, fcoords{x1, y0}}, {{x1, y0}, {x1, y1}}, {{x1, y1}, {x0, y1}},
                            {{x0, y1}, {x0, y0}}}) {
            sample_segment(a, b, step, out);
        }
    }
    if (const rounded_rectangle* r = std::get_if<rounded_rectangle>(&g)) {
        const double x0 = r->corner.X, y0 = r->corner.Y, x1 = x0 + r->size.X, y1 = y0 + r->size.Y, k = r->radius;
        sample_segment({x0 + k, y0}, {x1 - k, y0}, step, out);
        sample_arc({x1 - k, y0 + k}, k, -pi / 2, 0, step, out);
        sample_segment({x1, y0 + k}, {x1, y1 - k}, step, out);
        sample_arc({x1 - k, y1 - k}, k, 0, pi / 2, step, out);
        sample_segment({x1 - k, y1}, {x0 + k, y1}, step, out);
        sample_arc({x0 + k, y1 - k}, k, pi / 2, pi, step, out);
        sample_segment({x0, y1 - k}, {x0, y0 + k}, step, out);
        sample_arc({x0 + k, y0 + k}, k, pi, 3 * pi / 2, step, out);
    }
    return out;
}

double nearest_sample(fcoords p, const std::vector<fcoords>& points) {
    double d = HUGE_VAL;
    for (fcoords q : points) d = std::min(d, std::hypot(p.X - q.X, p.Y - q.Y));
    return d;
}

// Random points around each kind of shape: the distance to its centre line is the nearest
// of its samples, h = 0.0002 mm apart, which a point d away sees at most h^2 / 8d further
// from a line, (1 + d / r) times that from a circle of radius r (here 2 mm and more, d 5 mm
// at most), and a chord that short is within 1e-9 mm of its arc.
TEST(clearance, distance_to_a_shape_is_the_distance_to_its_nearest_point) {
    const geometry_of_shape shapes[] = {
        circle{{20, 30}, 2},
        line{{10, 40}, {50, 60}},
        arc{{14, 26}, 4, 3 * pi / 2, pi},       // backwards, as the divider's left corner
        arc{{0, 0}, 4, -pi / 4, pi / 4},         // through angle 0
        arc{{5, 5}, 3, pi / 2, 5 * pi / 2 + 1},  // more than a turn
        rectangle{{10, 108.98}, {2, 2}},
        rounded_rectangle{{10, 10}, {181.2, 70.98}, 4},
    };
    std::mt19937 rng(7);
    for (const geometry_of_shape& g : shapes) {
        const double h = 2e-4;
        const std::vector<fcoords> points = samples(g, h);
        double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
        for (fcoords q : points) x0 = std::min(x0, q.X), y0 = std::min(y0, q.Y), x1 = std::max(x1, q.X), y1 = std::max(y1, q.Y);
        std::uniform_real_distribution<> x(x0 - 3, x1 + 3), y(y0 - 3, y1 + 3);
        for (int i = 0; i < 40; ++i) {
            const fcoords p{x(rng), y(rng)};
            const double d = distance_to(p, g), sampled = nearest_sample(p, points);
            ASSERT_LE(d, sampled + 1e-9) << "shape " << g.index() << " at " << p.X << "," << p.Y;
            ASSERT_GE(d, sampled - 1e-9 - std::min(h / 2, 4 * h * h / (8 * d))) << "shape " << g.index() << " at " << p.X << "," << p.Y;
        }
    }
    EXPECT_EQ(distance_to({0, 0}, label{"Layer 0", {0, 0}}), HUGE_VAL);
}

// Any stroked shape counts, a new one too, but the band lines and the label.
TEST(clearance, takes_in_every_stroked_shape_but_the_band_lines) {
    const std::vector<shape> shapes = {
        {feature::outline, rounded_rectangle{{10, 10}, {100, 50}, 4}},
        {feature::holes, circle{{20, 20}, 1}},
        {feature::holes, circle{{23, 24}, 1}},                 // 5 mm from the first
        {feature::guide_lines, line{{15, 10}, {15, 60}}},      // 1 mm from a hole: left out
        {feature::divider, arc{{20, 20}, 0.5, 0, pi}},         // through a hole: left out
        {feature::label, label{"Layer 0", {20, 20}}},
    };
    hole_clearance c = clearance_of(shapes);
    EXPECT_NEAR(c.between_holes, 5, 1e-12);
    EXPECT_NEAR(c.to_lines, 10, 1e-12);  // the first hole below the outline's top edge
    std::vector<shape> more = shapes;
    more.push_back({feature::grid, circle{{30, 24}, 6.5}});  // a new shape, 0.5 mm from the second hole
    EXPECT_NEAR(clearance_of(more).to_lines, 0.5, 1e-12);
    // A shape after the outline, 6 mm from the second hole and its box as far: measured, the
    // least distance yet, 10 mm, being the one its box must beat, not its square root.
    std::vector<shape> nearer = shapes;
    nearer.push_back({feature::grid, circle{{30, 24}, 1}});
    EXPECT_NEAR(clearance_of(nearer).to_lines, 6, 1e-12);
}

// What the holes of p may be, worked out here: the nearest two centres of any layer less a
// line width, and twice the nearest centre's distance to the outline, sampled 0.005 mm apart
// (within 3e-6 mm of it), less two line widths.
struct reference {
    double between_holes = HUGE_VAL, to_outline = HUGE_VAL;

    explicit reference(const parameters& p) {
        for (int layer = 0; layer < 5; ++layer) {
            const std::vector<shape> shapes = sheet_shapes(layer, p);
            const auto holes = parts<circle>(shapes, feature::holes);
            const std::vector<fcoords> outline = samples(parts<rounded_rectangle>(shapes, feature::outline).at(0), 0.005);
            for (size_t i = 0; i < holes.size(); ++i) {
                to_outline = std::min(to_outline, nearest_sample(holes[i].centre, outline));
                for (size_t j = i + 1; j < holes.size(); ++j) {
                    between_holes = std::min(between_holes, std::hypot(holes[i].centre.X - holes[j].centre.X,
                                                                       holes[i].centre.Y - holes[j].centre.Y));
                }
            }
        }
    }
    double largest() const { return std::min(between_holes - 0.25, 2 * (to_outline - 0.5)); }
    // Rings apart, and a line width between a ring's stroke and the outline's.
    bool fits(double diameter) const {
        return between_holes - diameter - 0.25 > 0 && to_outline - diameter / 2 - 0.25 >= 0.25 - 3e-6;
    }
};

parameters exact(double pitch, double diameter = 2) {
    parameters p{pitch, diameter};
    p.fit = pitch_fit::exact;
    return p;
}

// The largest diameter is the reference's, to the step below it, and fits; one step more does not.
TEST(limits, the_largest_hole_diameter_is_the_largest_that_fits_the_shapes) {
    parameters centred_on_letter{4, 2, 1.4, letter};
    centred_on_letter.centred = true;
    const parameters cases[] = {{},        {2.0},          {2.7},         {10.0}, {25.4 / 7, 2, 0}, {3.38, 2, 1.4},
                                exact(25.4 / 7), exact(2.7), exact(5.0), centred_on_letter};
    for (const parameters& p : cases) {
        SCOPED_TRACE(describe(p));
        const reference r(p);
        const double largest = largest_hole_diameter(p);
        EXPECT_LE(largest, r.largest() + 1e-9);
        EXPECT_GT(largest, r.largest() - 1e-4 - 1e-5);
        EXPECT_EQ(largest, std::round(largest * 1e4) / 1e4) << "in steps of 0.0001 mm";
        EXPECT_TRUE(r.fits(largest));
        EXPECT_FALSE(r.fits(largest + 1e-4));
        parameters with = p;
        with.hole_diameter = largest;
        EXPECT_TRUE(holes_fit(with));
        with.hole_diameter = largest + 1e-4;
        EXPECT_FALSE(holes_fit(with));
    }
}

// The figures the command line prints: at the design's pitch the corner hole of the bottom
// row, 1.5 mm from each of its band lines, is sqrt(4.5) mm from the corner arc's centre, so
// 4 - sqrt(4.5) from the arc; at 2 mm the 2 mm intervals, whose rings touch at 1.75 mm.
TEST(limits, the_largest_hole_diameters_at_the_pitches_in_common_use) {
    const double corner = 2 * (4 - std::sqrt(4.5) - 0.5);  // 2.75736
    EXPECT_EQ(largest_hole_diameter({}), std::floor(corner * 1e4) / 1e4);
    EXPECT_EQ(largest_hole_diameter({}), 2.7573);
    EXPECT_EQ(largest_hole_diameter({10.0}), 2.7573);
    EXPECT_EQ(largest_hole_diameter({2.0}), 1.7499);
    // 7 stitches per inch fitted exactly: the column's remainder, 60 - 16 x 25.4 / 7 mm.
    EXPECT_EQ(largest_hole_diameter(exact(25.4 / 7)), std::ceil((60 - 16 * 25.4 / 7 - 0.25) * 1e4 - 1) / 1e4);
    EXPECT_TRUE(holes_fit({4, 0.5}));
    EXPECT_FALSE(holes_fit({4, 0.4999}));
}

// With the spread fit the intervals are 84 / round(84 / P) and 60 / round(60 / P): the
// finest pitch is the first, counting up in steps of 0.0001 mm, from which on both stay more
// than a diameter and a line width and the outline keeps the holes (at most 2.7573 mm).
TEST(limits, the_finest_pitch_for_a_diameter_is_where_every_coarser_pitch_fits) {
    auto spread_fits = [](double pitch, double diameter) {
        const double row = 84 / std::max(1.0, std::round(84 / pitch)), column = 60 / std::max(1.0, std::round(60 / pitch));
        return std::min(row, column) > diameter + 0.25 && diameter <= 2.7573;
    };
    for (double diameter : {1.2, 1.75, 2.0, 2.5}) {
        long first = 100000;
        while (first > 20000 && spread_fits((first - 1) / 1e4, diameter)) --first;
        const parameters p{4, diameter};
        EXPECT_EQ(finest_pitch(p), first / 1e4) << diameter;
        for (double pitch = first / 1e4; pitch <= 10; pitch += 0.0937) EXPECT_TRUE(holes_fit({pitch, diameter})) << pitch;
        if (first > 20000) EXPECT_FALSE(holes_fit({(first - 1) / 1e4, diameter})) << diameter;
    }
    EXPECT_EQ(finest_pitch({4, 2}), 2.2642);  // 60 / 26.5 = 2.26415: from there 26 intervals
    EXPECT_EQ(finest_pitch({4, 1.2}), 2);
    EXPECT_LT(finest_pitch({4, 2.8}), 0);
}

// Half the kerf comes off each hole's radius: some must stay.
TEST(limits, the_largest_kerf_leaves_a_hole) {
    EXPECT_EQ(largest_kerf({}), 0.5);
    EXPECT_EQ(largest_kerf({4, 0.5}), 0.4999);
    EXPECT_EQ(largest_kerf({4, 0.50005}), 0.5);
}

}  // namespace
