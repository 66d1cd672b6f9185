// Strokes on a white page in black ink, against the pixel rules of the compositing and
// against exact-geometry references of each stroke's region.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "canvas/canvas.hpp"
#include "canvas/stroker.hpp"
#include "coverage_reference.hpp"

namespace {

constexpr double pi = std::numbers::pi;
constexpr double hw = 3.75;

canvas::canvas white_page(int w, int h) {
    canvas::canvas dc = canvas::new_canvas(w, h);
    dc.set_color(255, 255, 255, 255);
    dc.clear();
    dc.set_color(0, 0, 0, 255);
    dc.set_line_width(7.5);
    return dc;
}

const uint8_t* pixel(const canvas::canvas& dc, int x, int y) { return dc.pixels().row(y) + 4 * x; }
int red(const canvas::canvas& dc, int x, int y) { return pixel(dc, x, y)[0]; }

// The distance from a point to the stroke's path: the region is where it is at most hw.
using distance_fn = std::function<double(double x, double y)>;

// Every pixel of the page is the ink rule applied to the reference coverage, within one grey
// level, and pixels the reference leaves untouched stay exactly white.
void expect_matches(const canvas::canvas& dc, const reference::column_fn& region, const distance_fn& distance) {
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
    canvas::canvas dc = white_page(200, 40);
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
        canvas::canvas dc = white_page(100, 40);
        dc.line(10, y, 90, y);
        dc.stroke();
        EXPECT_EQ(red(dc, 50, row), grey) << "line at y = " << y << ", row " << row;
    }
}

TEST(stroke, two_overlapping_strokes_are_darker_than_either) {
    canvas::canvas dc = white_page(100, 40);
    dc.line(10, 20.5, 90, 20.5);
    dc.stroke();
    EXPECT_EQ(red(dc, 50, 16), 191);
    dc.line(10, 20.5, 90, 20.5);
    dc.stroke();
    EXPECT_EQ(red(dc, 50, 16), reference::inked(191, 0.25));
    EXPECT_LT(red(dc, 50, 16), 191);
}

TEST(stroke, a_hole_is_a_ring_inked_between_radii_26_25_and_33_75) {
    canvas::canvas dc = white_page(80, 80);
    dc.circle(40.3, 39.6, 30);
    dc.stroke();
    expect_matches(dc, reference::difference(reference::disk(40.3, 39.6, 30 + hw), reference::disk(40.3, 39.6, 30 - hw)),
                   [](double x, double y) { return std::abs(std::hypot(x - 40.3, y - 39.6) - 30); });
}

TEST(stroke, a_circle_has_no_seam_at_its_start) {
    canvas::canvas dc = white_page(80, 80);
    dc.circle(40, 40, 30);
    dc.stroke();
    // The start point (70, 40) lies on a pixel corner; the ring is symmetric about y = 40 there.
    for (int x = 64; x < 76; ++x) EXPECT_EQ(red(dc, x, 39), red(dc, x, 40)) << x;
    EXPECT_EQ(red(dc, 70, 40), 0);
}

TEST(stroke, a_rectangle_inks_its_corners_once_without_gaps) {
    canvas::canvas dc = white_page(90, 80);
    dc.rectangle(12.3, 10.6, 60, 55.5);
    dc.stroke();
    auto outer = reference::rounded_box(12.3 - hw, 10.6 - hw, 72.3 + hw, 66.1 + hw, hw);
    auto inner = reference::rounded_box(12.3 + hw, 10.6 + hw, 72.3 - hw, 66.1 - hw, 0);
    expect_matches(dc, reference::difference(outer, inner), [](double x, double y) {
        return std::abs(reference::rounded_box_distance(12.3, 10.6, 72.3, 66.1, 0, x, y));
    });
}

TEST(stroke, a_rounded_rectangle_matches_its_exact_region) {
    canvas::canvas dc = white_page(160, 120);
    dc.rounded_rectangle(10.5, 9.25, 140.2, 100.1, 30);
    dc.stroke();
    auto outer = reference::rounded_box(10.5 - hw, 9.25 - hw, 150.7 + hw, 109.35 + hw, 30 + hw);
    auto inner = reference::rounded_box(10.5 + hw, 9.25 + hw, 150.7 - hw, 109.35 - hw, 30 - hw);
    expect_matches(dc, reference::difference(outer, inner), [](double x, double y) {
        return std::abs(reference::rounded_box_distance(10.5, 9.25, 150.7, 109.35, 30, x, y));
    });
}

TEST(stroke, a_sloped_line_is_a_capsule) {
    canvas::canvas dc = white_page(120, 60);
    dc.line(10.2, 12.7, 107.9, 45.3);
    dc.stroke();
    expect_matches(dc, reference::capsule(10.2, 12.7, 107.9, 45.3, hw),
                   [](double x, double y) { return reference::segment_distance(10.2, 12.7, 107.9, 45.3, x, y); });
}

// A polyline whose 6 px middle segment loses 3.75 px to each inner corner, from opposite
// sides: the cuts still fit, so the outline is the exact union of the three capsules (to
// within the flattening of the caps and corners).
TEST(stroke, a_zigzag_with_a_short_middle_segment_matches_its_exact_region) {
    const double pts[4][2] = {{10.3, 20.2}, {60.3, 20.2}, {60.3, 26.2}, {110.3, 26.2}};
    canvas::path p;
    p.move_to({pts[0][0], pts[0][1]});
    for (int i = 1; i < 4; ++i) p.line_to({pts[i][0], pts[i][1]});
    struct coverage_grid final : canvas::coverage_sink {
        std::vector<double> c = std::vector<double>(120 * 50);
        void cover(int y, int x, int n, double v) override {
            for (int i = 0; i < n; ++i) c[size_t(y * 120 + x + i)] += v;
        }
    } got;
    canvas::rasterizer r(120, 50);
    r.fill(canvas::stroke_outline(p, 7.5), got);
    std::vector<reference::column_fn> parts;
    for (int i = 0; i < 3; ++i) parts.push_back(reference::capsule(pts[i][0], pts[i][1], pts[i + 1][0], pts[i + 1][1], hw));
    auto region = reference::unite(parts);
    for (int y = 0; y < 50; ++y) {
        for (int x = 0; x < 120; ++x) {
            double distance = 1e9;
            for (int i = 0; i < 3; ++i) {
                distance = std::min(distance, reference::segment_distance(pts[i][0], pts[i][1], pts[i + 1][0], pts[i + 1][1], x + 0.5, y + 0.5));
            }
            double band = distance - hw;
            double want = band > reference::half_diagonal    ? 0
                          : band < -reference::half_diagonal ? 1
                                                             : reference::pixel_coverage(region, x, y);
            ASSERT_NEAR(got.c[size_t(y * 120 + x)], want, 2.5e-3) << x << "," << y;
        }
    }
}

TEST(stroke, an_arc_from_three_half_pi_to_pi_sweeps_a_quarter_backwards) {
    canvas::canvas dc = white_page(120, 120);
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
    canvas::canvas dc = white_page(120, 80);
    dc.line(10, 70, 10, 50);
    dc.arc(60, 50, 20, pi, 2 * pi);  // from (40, 50): a segment from (10, 50) leads there
    dc.stroke();
    EXPECT_EQ(red(dc, 25, 50), 0);
}

TEST(stroke, positions_that_round_below_an_integer_land_on_it) {
    canvas::canvas a = white_page(60, 40), b = white_page(60, 40);
    a.line(30, 5, 30, 35);
    a.stroke();
    b.line(30 - 4e-15, 5, 30 - 4e-15, 35);  // as 96.5 * 30 may evaluate
    b.stroke();
    for (int x = 20; x < 40; ++x) EXPECT_EQ(red(a, x, 20), red(b, x, 20)) << x;
    EXPECT_EQ(red(b, 26, 20), 63);
}

TEST(stroke, empties_the_path) {
    canvas::canvas dc = white_page(60, 40);
    dc.line(10, 20, 50, 20);
    dc.stroke();
    dc.set_color(255, 255, 255, 255);
    dc.stroke();  // nothing left to stroke: the line stays black
    EXPECT_EQ(red(dc, 30, 20), 0);
}

TEST(canvas, clear_replaces_pixels_without_blending) {
    canvas::canvas dc = canvas::new_canvas(4, 3);
    EXPECT_EQ(pixel(dc, 2, 1)[3], 0);
    dc.set_color(10, 20, 30, 255);
    dc.clear();
    dc.set_color(200, 100, 50, 255);
    dc.clear();
    const uint8_t* p = pixel(dc, 3, 2);
    EXPECT_EQ(p[0], 200);
    EXPECT_EQ(p[1], 100);
    EXPECT_EQ(p[2], 50);
    EXPECT_EQ(p[3], 255);
}

}  // namespace
