// Fills weighed by samples against their areas and moments worked out by hand: the non-zero
// rule over contours wound either way, overlapping and nested, and quadratic curves.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "geometry/sampled_fill.hpp"

namespace {

using geometry::point;
using geometry::polygons;
using geometry::quad_contour;

std::vector<point> rectangle(double x0, double y0, double x1, double y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

std::vector<point> reversed(std::vector<point> p) { return {p.rbegin(), p.rend()}; }

struct fill_case {
    const char* name;
    polygons fill;
    double area;
    point mean, deviation;
};

void PrintTo(const fill_case& c, std::ostream* os) { *os << c.name; }

class spread : public testing::TestWithParam<fill_case> {};

// Lines a tenth of a unit apart across figures some ten units wide: the area and moments
// within a few tenths of a percent of the figure's own.
TEST_P(spread, is_the_figures_area_mean_and_deviation) {
    const fill_case& c = GetParam();
    const geometry::spread s = geometry::spread_of(c.fill, 0.1);
    EXPECT_NEAR(s.area, c.area, 0.003 * c.area + 1e-9);
    if (c.area == 0) return;
    EXPECT_NEAR(s.mean.x, c.mean.x, 0.01);
    EXPECT_NEAR(s.mean.y, c.mean.y, 0.01);
    EXPECT_NEAR(s.deviation.x, c.deviation.x, 0.01);
    EXPECT_NEAR(s.deviation.y, c.deviation.y, 0.01);
}

// A regular polygon of many sides, whose moments are its circle's within 1e-4.
std::vector<point> disc(point c, double r) {
    std::vector<point> out;
    for (int k = 0; k < 720; ++k) out.push_back({c.x + r * std::cos(k * std::numbers::pi / 360), c.y + r * std::sin(k * std::numbers::pi / 360)});
    return out;
}

const double twelfth = std::sqrt(1.0 / 12);

INSTANTIATE_TEST_SUITE_P(
    figures, spread,
    testing::Values(
        fill_case{"rectangle", {rectangle(2, 3, 12, 9)}, 60, {7, 6}, {10 * twelfth, 6 * twelfth}},
        fill_case{"rectangle_wound_the_other_way", {reversed(rectangle(2, 3, 12, 9))}, 60, {7, 6}, {10 * twelfth, 6 * twelfth}},
        fill_case{"disc", {disc({5, -4}, 6)}, std::numbers::pi * 36, {5, -4}, {3, 3}},
        // Two squares wound alike, overlapping in a 2 x 4 strip: their union, counted once.
        fill_case{"overlapping_alike", {rectangle(0, 0, 4, 4), rectangle(2, 0, 6, 4)}, 24, {3, 2}, {6 * twelfth, 4 * twelfth}},
        fill_case{"a_contour_and_its_reverse", {rectangle(0, 0, 4, 4), reversed(rectangle(0, 0, 4, 4))}, 0, {}, {}},
        // A hole wound the other way, and an inner square wound alike (covered twice, once in
        // the ink).
        fill_case{"with_a_hole", {rectangle(0, 0, 8, 8), reversed(rectangle(2, 2, 6, 6))}, 48, {4, 4}, {std::sqrt((8.0 * 8 * 8 * 8 / 12 - 4.0 * 4 * 4 * 4 / 12) / 48), std::sqrt((8.0 * 8 * 8 * 8 / 12 - 4.0 * 4 * 4 * 4 / 12) / 48)}},
        fill_case{"within_one_wound_alike", {rectangle(0, 0, 8, 8), rectangle(2, 2, 6, 6)}, 64, {4, 4}, {8 * twelfth, 8 * twelfth}},
        fill_case{"points_in_a_line", {{{0, 0}, {3, 3}, {6, 6}}}, 0, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A parabola's segment has two thirds of its triangle's area, and its curve is taken within
// the tolerance asked for.
TEST(polygons_of, takes_a_quadratic_curve_within_the_tolerance) {
    const quad_contour segment{{0, 0}, {{true, {5, 10}, {10, 0}}, {false, {}, {0, 0}}}};
    for (double tolerance : {0.5, 0.01}) {
        const polygons p = geometry::polygons_of({segment}, tolerance);
        ASSERT_EQ(p.size(), 1u);
        // The curve peaks at y = 5; its chords stray inside it by at most the tolerance.
        double peak = 0;
        for (point q : p[0]) peak = std::max(peak, q.y);
        EXPECT_GE(peak, 5 - tolerance);
        EXPECT_LE(peak, 5);
        // What the chords leave out lies within the tolerance of the curve, some 15 long.
        EXPECT_NEAR(geometry::spread_of(p, 0.01).area, 100.0 / 3, 15 * tolerance + 0.01);
    }
}

// The samples of a grid inside a fill are those whose centres it covers; two fills share the
// samples both cover; a fill grown takes each sample's four neighbours.
TEST(sampled_fill, covers_the_samples_whose_centres_are_inside) {
    const geometry::sample_grid grid{0, 0, 1, 1, 70, 10};  // wider than a word of samples
    const geometry::sampled_fill a({rectangle(1.2, 2.5, 67.6, 5.5)}, grid), b({rectangle(60.5, 0, 80, 4.4)}, grid);
    EXPECT_EQ(a.count(), 67 * 3);   // columns 1 to 67 (centres 1.5 to 67.5), rows 2 to 4
    EXPECT_EQ(b.count(), 10 * 4);   // columns 60 to 69, rows 0 to 3
    EXPECT_EQ(a.common(b), 8 * 2);  // columns 60 to 67, rows 2 and 3
    const geometry::sampled_fill dot({rectangle(63.2, 5.2, 63.8, 5.8)}, grid), corner({rectangle(0, 0, 0.9, 0.9)}, grid);
    EXPECT_EQ(dot.count(), 1);
    EXPECT_EQ(dot.common(a), 0);
    EXPECT_EQ(dot.grown().count(), 5);
    EXPECT_EQ(dot.grown().common(a), 1);  // (63, 4), above it
    EXPECT_EQ(corner.grown().count(), 3);
    // A sample on an edge belongs to the fill to its right and below.
    const geometry::sampled_fill edges({rectangle(1.5, 1.5, 3.5, 3.5)}, grid);
    EXPECT_EQ(edges.count(), 4);  // columns 1 and 2, rows 1 and 2
}

}  // namespace
