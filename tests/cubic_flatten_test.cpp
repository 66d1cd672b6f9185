// Cubic sub-paths flattened for DXF polylines: every point of each curve within the
// tolerance of the chords, every vertex on the curve, and the polygon's ends as the contract
// says.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "geometry/cubic_flatten.hpp"

namespace {

using geometry::point;

point cubic_at(point p0, const geometry::cubic_segment& s, double t) {
    const double u = 1 - t;
    return u * u * u * p0 + 3 * u * u * t * s.c1 + 3 * u * t * t * s.c2 + t * t * t * s.to;
}

double to_segment(point p, point a, point b) {
    const point ab = b - a;
    const double len2 = dot(ab, ab);
    const double t = len2 > 0 ? std::clamp(dot(p - a, ab) / len2, 0.0, 1.0) : 0;
    const point q = a + t * ab;
    return std::hypot(p.x - q.x, p.y - q.y);
}

struct curve_case {
    const char* name;
    point start;
    geometry::cubic_segment curve;
    double tolerance;
    size_t most_chords;  // a true circle's arc needs about a third as many
};

void PrintTo(const curve_case& c, std::ostream* os) { *os << c.name; }

class flattened_cubic : public testing::TestWithParam<curve_case> {};

TEST_P(flattened_cubic, stays_within_the_tolerance_with_its_vertices_on_the_curve) {
    const curve_case& c = GetParam();
    const std::vector<point> points = geometry::flattened({c.start, {c.curve}, false}, c.tolerance);
    ASSERT_GE(points.size(), 2u);
    EXPECT_EQ(points.front().x, c.start.x);
    EXPECT_EQ(points.front().y, c.start.y);
    EXPECT_EQ(points.back().x, c.curve.to.x);
    EXPECT_EQ(points.back().y, c.curve.to.y);
    EXPECT_LE(points.size() - 1, c.most_chords);
    // Each vertex is the curve at some parameter: found coarsely onwards from the last one,
    // then narrowed down.
    auto distance_at = [&c](point v, double s) {
        const point q = cubic_at(c.start, c.curve, std::clamp(s, 0.0, 1.0));
        return std::hypot(q.x - v.x, q.y - v.y);
    };
    double t = 0;
    for (point v : points) {
        for (double s = t; s <= 1; s += 1e-4) {
            if (distance_at(v, s) < distance_at(v, t)) t = s;
        }
        double lo = t - 1e-4, hi = t + 1e-4;
        for (int i = 0; i < 100; ++i) {
            const double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
            if (distance_at(v, m1) < distance_at(v, m2)) {
                hi = m2;
            } else {
                lo = m1;
            }
        }
        t = std::clamp((lo + hi) / 2, 0.0, 1.0);
        EXPECT_LE(distance_at(v, t), 1e-3 * c.tolerance) << v.x << "," << v.y;
    }
    double worst = 0;
    for (int i = 0; i <= 20000; ++i) {
        const point q = cubic_at(c.start, c.curve, i / 20000.0);
        double d = 1e300;
        for (size_t k = 0; k + 1 < points.size(); ++k) d = std::min(d, to_segment(q, points[k], points[k + 1]));
        worst = std::max(worst, d);
    }
    EXPECT_LE(worst, c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(
    curves, flattened_cubic,
    testing::Values(
        curve_case{"quarter_circle", {4, 0}, {true, {4, 2.2091}, {2.2091, 4}, {0, 4}}, 0.01, 40},
        curve_case{"s_bend", {0, 0}, {true, {3, 5}, {-1, -5}, {2, 0}}, 0.01, 100},
        curve_case{"loop", {0, 0}, {true, {6, 6}, {-6, 6}, {0.5, 0}}, 0.01, 200},
        curve_case{"cusp", {0, 0}, {true, {2, 2}, {0, 2}, {2, 0}}, 0.01, 100},
        curve_case{"glyph_sized", {10.2, 90.1}, {true, {10.25, 90.1}, {10.3, 90.12}, {10.31, 90.2}}, 0.01, 4},
        curve_case{"straight", {0, 0}, {true, {1, 1}, {2, 2}, {3, 3}}, 0.01, 1},
        curve_case{"fine", {4, 0}, {true, {4, 2.2091}, {2.2091, 4}, {0, 4}}, 1e-6, 4096}),
    [](const testing::TestParamInfo<curve_case>& i) { return std::string(i.param.name); });

// Straight segments are their ends; a closed polygon does not repeat its start, an open one
// keeps its last point even where it returns to the start.
TEST(flattened, keeps_straight_ends_and_leaves_out_only_a_closed_polygons_repeated_start) {
    const geometry::cubic_subpath square{{0, 0}, {{false, {}, {}, {1, 0}}, {false, {}, {}, {1, 1}}, {false, {}, {}, {0, 0}}}, true};
    std::vector<point> closed = geometry::flattened(square, 0.01);
    ASSERT_EQ(closed.size(), 3u);
    EXPECT_EQ(closed[2].x, 1);
    EXPECT_EQ(closed[2].y, 1);
    geometry::cubic_subpath open = square;
    open.closed = false;
    EXPECT_EQ(geometry::flattened(open, 0.01).size(), 4u);
}

// A curve too large for the chord limit gets that many chords and no more.
TEST(flattened, a_curve_of_kilometres_is_cut_into_at_most_the_limit) {
    const geometry::cubic_subpath huge{{0, 0}, {{true, {1e9, 1e9}, {-1e9, 1e9}, {1, 0}}}, false};
    EXPECT_EQ(geometry::flattened(huge, 0.01).size(), size_t(geometry::max_pieces) + 1);
}

}  // namespace
