// Strokes on a white page in black ink, against the pixel rules of the compositing and
// against exact-geometry references of each stroke's region.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>

#include "raster/canvas.hpp"
#include "coverage_reference.hpp"

namespace {

constexpr double pi = std::numbers::pi;
constexpr double hw = 3.75;

raster::canvas white_page(int w, int h) {
    raster::canvas dc = raster::new_canvas(w, h);
    dc.set_color(255, 255, 255, 255);
    dc.clear();
    dc.set_color(0, 0, 0, 255);
    dc.set_line_width(7.5);
    return dc;
}

const uint8_t* pixel(const raster::canvas& dc, int x, int y) { return dc.pixels().row(y) + 4 * x; }
int red(const raster::canvas& dc, int x, int y) { return pixel(dc, x, y)[0]; }

// The distance from a point to the stroke's path: the region is where it is at most hw.
using distance_fn = std::function<double(double x, double y)>;

// Every pixel of the page is the ink rule applied to the reference coverage, within one grey
// level, and pixels the reference leaves untouched stay exactly white.
void expect_matches(const raster::canvas& dc, const reference::column_fn& region, const distance_fn& distance) {
    int mismatches = 0;
    for (int y = 0; y < dc.pixels().height(); ++y) {
        for (int x = 0; x < dc.pixels().width(); ++x) {
            double band = distance(x + 0.5, y + 0.5) - hw;
            double c = band > reference::half_diagonal    ? 0
                       : band < -reference::half_diagonal ? 1
                                                          : reference::pixel_coverage(region, x, y);
            int want = reference::inked(255, c), got = red(dc, x, y);
            const uint8_t* p = pixel(dc, x, y);
            ASSERT_TRUE(p[0] == p[1] && p[1] == p[2] && p[3] == 255) << x << "," << y;
            if (c == 0) {
                ASSERT_EQ(got, 255) << "untouched pixel " << x << "," << y << " was inked";
            } else if (std::abs(got - want) > 1 && ++mismatches < 10) {
                ADD_FAILURE() << "pixel " << x << "," << y << ": " << got << ", reference " << want << " (coverage " << c << ")";
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(stroke, horizontal_line_on_an_integer_row_gives_six_black_rows_and_63_either_side) {
    raster::canvas dc = white_page(200, 40);
    dc.line(20, 20, 180, 20);
    dc.stroke();
    for (int x = 30; x < 170; ++x) {
        EXPECT_EQ(red(dc, x, 15), 255);
        EXPECT_EQ(red(dc, x, 16), 63);
        for (int y = 17; y <= 22; ++y) EXPECT_EQ(red(dc, x, y), 0);
        EXPECT_EQ(red(dc, x, 23), 63);
        EXPECT_EQ(red(dc, x, 24), 255);
    }
}

TEST(stroke, quarter_half_and_three_quarter_coverage_give_191_127_and_63) {
    struct row_case {
        double y;
        int row, grey;
    };
    // A line at y leaves its top edge at y - 3.75.
    for (auto [y, row, grey] : {row_case{20.25, 16, 127}, row_case{20.5, 16, 191}, row_case{20.0, 16, 63},
                                row_case{20.5, 24, 191}, row_case{20.25, 24, 255}, row_case{19.75, 23, 127}}) {
        raster::canvas dc = white_page(100, 40);
        dc.line(10, y, 90, y);
        dc.stroke();
        EXPECT_EQ(red(dc, 50, row), grey) << "line at y = " << y << ", row " << row;
    }
}

TEST(stroke, two_overlapping_strokes_are_darker_than_either) {
    raster::canvas dc = white_page(100, 40);
    dc.line(10, 20.5, 90, 20.5);
    dc.stroke();
    EXPECT_EQ(red(dc, 50, 16), 191);
    dc.line(10, 20.5, 90, 20.5);
    dc.stroke();
    EXPECT_EQ(red(dc, 50, 16), reference::inked(191, 0.25));
    EXPECT_LT(red(dc, 50, 16), 191);
}

TEST(stroke, a_hole_is_a_ring_inked_between_radii_26_25_and_33_75) {
    raster::canvas dc = white_page(80, 80);
    dc.circle(40.3, 39.6, 30);
    dc.stroke();
    expect_matches(dc, reference::difference(reference::disk(40.3, 39.6, 30 + hw), reference::disk(40.3, 39.6, 30 - hw)),
                   [](double x, double y) { return std::abs(std::hypot(x - 40.3, y - 39.6) - 30); });
}

TEST(stroke, a_circle_has_no_seam_at_its_start) {
    raster::canvas dc = white_page(80, 80);
    dc.circle(40, 40, 30);
    dc.stroke();
    // The start point (70, 40) lies on a pixel corner; the ring is symmetric about y = 40 there.
    for (int x = 64; x < 76; ++x) EXPECT_EQ(red(dc, x, 39), red(dc, x, 40)) << x;
    EXPECT_EQ(red(dc, 70, 40), 0);
}

TEST(stroke, a_rectangle_inks_its_corners_once_without_gaps) {
    raster::canvas dc = white_page(90, 80);
    dc.rectangle(12.3, 10.6, 60, 55.5);
    dc.stroke();
    auto outer = reference::rounded_box(12.3 - hw, 10.6 - hw, 72.3 + hw, 66.1 + hw, hw);
    auto inner = reference::rounded_box(12.3 + hw, 10.6 + hw, 72.3 - hw, 66.1 - hw, 0);
    expect_matches(dc, reference::difference(outer, inner), [](double x, double y) {
        return std::abs(reference::rounded_box_distance(12.3, 10.6, 72.3, 66.1, 0, x, y));
    });
}

TEST(stroke, a_rounded_rectangle_matches_its_exact_region) {
    raster::canvas dc = white_page(160, 120);
    dc.rounded_rectangle(10.5, 9.25, 140.2, 100.1, 30);
    dc.stroke();
    auto outer = reference::rounded_box(10.5 - hw, 9.25 - hw, 150.7 + hw, 109.35 + hw, 30 + hw);
    auto inner = reference::rounded_box(10.5 + hw, 9.25 + hw, 150.7 - hw, 109.35 - hw, 30 - hw);
    expect_matches(dc, reference::difference(outer, inner), [](double x, double y) {
        return std::abs(reference::rounded_box_distance(10.5, 9.25, 150.7, 109.35, 30, x, y));
    });
}

TEST(stroke, a_sloped_line_is_a_capsule) {
    raster::canvas dc = white_page(120, 60);
    dc.line(10.2, 12.7, 107.9, 45.3);
    dc.stroke();
    expect_matches(dc, reference::capsule(10.2, 12.7, 107.9, 45.3, hw),
                   [](double x, double y) { return reference::segment_distance(10.2, 12.7, 107.9, 45.3, x, y); });
}

// Polylines built with move_to and line_to against the exact union of their segments'
// capsules. Where the stroker's documented limits allow it (an inner join that pivots, a
// path folding back over itself) pixels may come out darker than their coverage, but
// never lighter: the region is always covered, never cancelled.
struct polyline_case {
    const char* name;
    std::vector<std::pair<double, double>> points;
    std::function<bool(int x, int y)> may_be_darker;
};

void PrintTo(const polyline_case& c, std::ostream* os) { *os << c.name; }

// Pixels within a pixel of both the stroke of a -> b and that of b -> c: where an inner
// join that pivots through b may ink darker than the coverage.
std::function<bool(int x, int y)> near_both(std::pair<double, double> a, std::pair<double, double> b,
                                            std::pair<double, double> c) {
    return [=](int x, int y) {
        return reference::segment_distance(a.first, a.second, b.first, b.second, x + 0.5, y + 0.5) < hw + 1 &&
               reference::segment_distance(b.first, b.second, c.first, c.second, x + 0.5, y + 0.5) < hw + 1;
    };
}

class polyline_stroke : public testing::TestWithParam<polyline_case> {};

TEST_P(polyline_stroke, covers_the_union_of_its_segments) {
    const polyline_case& c = GetParam();
    raster::canvas dc = white_page(120, 60);
    dc.move_to(c.points[0].first, c.points[0].second);
    for (size_t i = 1; i < c.points.size(); ++i) dc.line_to(c.points[i].first, c.points[i].second);
    dc.stroke();
    std::vector<reference::column_fn> parts;
    for (size_t i = 0; i + 1 < c.points.size(); ++i) {
        auto [x1, y1] = c.points[i];
        auto [x2, y2] = c.points[i + 1];
        parts.push_back(reference::capsule(x1, y1, x2, y2, hw));
    }
    auto region = reference::unite(parts);
    int mismatches = 0;
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 120; ++x) {
            double band = std::numeric_limits<double>::infinity();
            for (size_t i = 0; i + 1 < c.points.size(); ++i) {
                auto [x1, y1] = c.points[i];
                auto [x2, y2] = c.points[i + 1];
                band = std::min(band, reference::segment_distance(x1, y1, x2, y2, x + 0.5, y + 0.5) - hw);
            }
            double coverage = band > reference::half_diagonal    ? 0
                              : band < -reference::half_diagonal ? 1
                                                                 : reference::pixel_coverage(region, x, y);
            int want = reference::inked(255, coverage), got = red(dc, x, y);
            bool ok = got <= want + 1 && (got >= want - 1 || c.may_be_darker(x, y));
            if (!ok && ++mismatches < 10) ADD_FAILURE() << "pixel " << x << "," << y << ": " << got << ", reference " << want;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

INSTANTIATE_TEST_SUITE_P(
    cases, polyline_stroke,
    testing::Values(
        // The 6 px middle segment loses 3.75 px to each inner corner, from opposite sides:
        // the cuts still fit, so the outline is exact.
        polyline_case{"zigzag_with_a_short_middle_segment", {{10.3, 20.2}, {60.3, 20.2}, {60.3, 26.2}, {110.3, 26.2}},
                      [](int, int) { return false; }},
        // A turn of 173 degrees would cut 60 px from segments of 40: the inner side pivots
        // through the vertex, darkening edge pixels only where the two segments' strokes overlap.
        polyline_case{"tight_turn_between_short_segments", {{20.3, 30.2}, {60.3, 30.2}, {25.1, 34.9}},
                      [](int x, int y) {
                          return reference::segment_distance(20.3, 30.2, 60.3, 30.2, x + 0.5, y + 0.5) < hw + 1 &&
                                 reference::segment_distance(60.3, 30.2, 25.1, 34.9, x + 0.5, y + 0.5) < hw + 1;
                      }},
        // Back over its own track: the overlap's edges sum their coverage, the rest is exact.
        polyline_case{"doubling_back", {{20.3, 30.2}, {80.3, 30.2}, {40.3, 30.2}},
                      [](int x, int) { return x >= 36; }},
        // Turns of 150 degrees between a 70 px and a 6 px segment: a cut at the inner corner
        // would take 14 px from each, more than the short one has, so that side pivots. Each
        // turn direction puts the inner corner on the other side of the path, and each order
        // puts the short segment before or after the turn.
        polyline_case{"sharp_turn_up_onto_a_short_segment", {{15.3, 30.2}, {85.3, 30.2}, {80.1, 27.2}},
                      near_both({15.3, 30.2}, {85.3, 30.2}, {80.1, 27.2})},
        polyline_case{"sharp_turn_down_onto_a_short_segment", {{15.3, 30.2}, {85.3, 30.2}, {80.1, 33.2}},
                      near_both({15.3, 30.2}, {85.3, 30.2}, {80.1, 33.2})},
        polyline_case{"short_segment_then_a_sharp_turn_up", {{80.1, 33.2}, {85.3, 30.2}, {15.3, 30.2}},
                      near_both({80.1, 33.2}, {85.3, 30.2}, {15.3, 30.2})},
        polyline_case{"short_segment_then_a_sharp_turn_down", {{80.1, 27.2}, {85.3, 30.2}, {15.3, 30.2}},
                      near_both({80.1, 27.2}, {85.3, 30.2}, {15.3, 30.2})}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(stroke, non_finite_coordinates_draw_nothing) {
    const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
    raster::canvas dc = white_page(100, 40);
    dc.line(nan, 10, 50, 10);
    dc.stroke();
    dc.line(10, 10, inf, 10);
    dc.stroke();
    dc.line(10, -inf, 50, 10);
    dc.stroke();
    dc.circle(50, 20, nan);
    dc.stroke();
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 100; ++x) ASSERT_EQ(red(dc, x, y), 255) << x << "," << y;
    }
}

TEST(stroke, an_arc_from_three_half_pi_to_pi_sweeps_a_quarter_backwards) {
    raster::canvas dc = white_page(120, 120);
    dc.arc(60, 60, 40, 3 * pi / 2, pi);
    dc.stroke();
    auto at = [&](double angle) { return red(dc, int(60 + 40 * std::cos(angle)), int(60 + 40 * std::sin(angle))); };
    EXPECT_EQ(at(5 * pi / 4), 0);       // between the ends, up and to the left
    EXPECT_EQ(at(pi / 4), 255);         // the forward sweep would pass here
    EXPECT_EQ(at(pi / 2), 255);
    EXPECT_EQ(at(pi * 280 / 180), 255);  // just past each end
    EXPECT_EQ(at(pi * 170 / 180), 255);
    // The round caps reach 3.75 px past the ends, (60, 20) and (20, 60), and no further.
    EXPECT_LT(red(dc, 60, 16), 255);
    EXPECT_EQ(red(dc, 60, 15), 255);
    EXPECT_LT(red(dc, 16, 60), 255);
    EXPECT_EQ(red(dc, 15, 60), 255);
}

TEST(stroke, an_arc_continues_the_current_point_with_a_straight_segment) {
    raster::canvas dc = white_page(120, 80);
    dc.line(10, 70, 10, 50);
    dc.arc(60, 50, 20, pi, 2 * pi);  // from (40, 50): a segment from (10, 50) leads there
    dc.stroke();
    EXPECT_EQ(red(dc, 25, 50), 0);
}

TEST(stroke, positions_that_round_below_an_integer_land_on_it) {
    raster::canvas a = white_page(60, 40), b = white_page(60, 40);
    a.line(30, 5, 30, 35);
    a.stroke();
    b.line(30 - 4e-15, 5, 30 - 4e-15, 35);  // as 96.5 * 30 may evaluate
    b.stroke();
    for (int x = 20; x < 40; ++x) EXPECT_EQ(red(a, x, 20), red(b, x, 20)) << x;
    EXPECT_EQ(red(b, 26, 20), 63);
}

TEST(stroke, empties_the_path) {
    raster::canvas dc = white_page(60, 40);
    dc.line(10, 20, 50, 20);
    dc.stroke();
    dc.set_color(255, 255, 255, 255);
    dc.stroke();  // nothing left to stroke: the line stays black
    EXPECT_EQ(red(dc, 30, 20), 0);
}

}  // namespace
