#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "coverage_reference.hpp"
#include "design/features.hpp"

namespace {

using namespace design;
constexpr double pi = std::numbers::pi;

TEST(dimensions, match_the_layer_table) {
    struct row {
        double length, hole_spacing_from_center, center_x, right_x;
    };
    const row table[5] = {{193.7664, 10.3832, 106.8832, 203.7664},
                          {190.6248, 8.8124, 105.3124, 200.6248},
                          {187.4832, 7.2416, 103.7416, 197.4832},
                          {184.3416, 5.6708, 102.1708, 194.3416},
                          {181.2, 4.1, 100.6, 191.2}};
    for (int layer = 0; layer < 5; ++layer) {
        layer_dimensions d = dimensions_of(layer);
        EXPECT_NEAR(d.stencil_dimensions.X, table[layer].length, 5e-5) << layer;
        EXPECT_EQ(d.stencil_dimensions.Y, 70.98);
        EXPECT_NEAR(d.hole_spacing_from_center, table[layer].hole_spacing_from_center, 5e-5) << layer;
        EXPECT_NEAR(d.center_x, table[layer].center_x, 5e-5) << layer;
        EXPECT_NEAR(d.right_x, table[layer].right_x, 5e-5) << layer;
        EXPECT_NEAR(d.bottom_y, 80.98, 1e-12);
        // Every layer's extra length lies right of 96.5 mm.
        EXPECT_NEAR(d.center_x - d.hole_spacing_from_center, 96.5, 1e-12) << layer;
        if (layer > 0) EXPECT_NEAR(dimensions_of(layer - 1).stencil_dimensions.X - d.stencil_dimensions.X, pi, 1e-12);
    }
    EXPECT_EQ(dimensions_of(4).stencil_dimensions.X, 181.2);
    EXPECT_EQ(dimensions_of(4).hole_spacing_from_center, 4.1);
}

void expect_px(fcoords mm, double x, double y) {
    EXPECT_NEAR(mm.X * scale, x, 0.005);
    EXPECT_NEAR(mm.Y * scale, y, 0.005);
}

TEST(holes, positions_and_counts) {
    for (int layer = 0; layer < 5; ++layer) {
        layer_dimensions d = dimensions_of(layer);
        auto holes = hole_centres(layer, d);
        ASSERT_EQ(holes.size(), layer == 0 ? 76u : 108u) << layer;
        // The bottom row's outermost holes stand on the side columns' lines, 5.48 mm below the last.
        EXPECT_NEAR(holes[42].X, holes[44].X, 1e-12);
        EXPECT_NEAR(holes[43].X, holes[45].X, 1e-12);
        EXPECT_NEAR(holes[42].Y - holes[75].Y, 5.48, 1e-12);
        for (int i = 0; i < 44; i += 2) EXPECT_NEAR(holes[size_t(i)].X, 96.5 - 2 * i, 1e-9) << layer << " " << i;
        if (layer > 0) {
            // The centre columns stand over the bottom row's innermost holes.
            for (size_t i = 76; i < 108; ++i) EXPECT_NEAR(holes[i].X, holes[i % 2].X, 1e-12);
            EXPECT_NEAR(holes[77].X - holes[76].X, 2 * d.hole_spacing_from_center, 1e-12);
        }
    }
    auto l0 = hole_centres(0, dimensions_of(0));
    expect_px(l0[0], 2895, 2354.4);
    expect_px(l0[1], 3517.99, 2354.4);
    expect_px(l0[2], 2775, 2354.4);
    expect_px(l0[3], 3637.99, 2354.4);
    expect_px(l0[42], 375, 2354.4);
    expect_px(l0[43], 6037.99, 2354.4);
    expect_px(l0[44], 375, 390);
    expect_px(l0[45], 6037.99, 390);
    expect_px(l0[74], 375, 2190);
    expect_px(l0[75], 6037.99, 2190);
    auto l4 = hole_centres(4, dimensions_of(4));
    expect_px(l4[1], 3141, 2354.4);
    expect_px(l4[43], 5661, 2354.4);
    EXPECT_NEAR(l4[77].X - l4[76].X, 8.2, 1e-12);
    auto l1 = hole_centres(1, dimensions_of(1));
    EXPECT_NEAR(l1[77].X - l1[76].X, 17.62, 0.005);
}

TEST(lines, counts_per_layer_and_strokes_before_the_label) {
    for (int layer = 0; layer < 5; ++layer) {
        layer_dimensions d = dimensions_of(layer);
        size_t guides = guide_lines(layer, d).size(), segments = divider_segments(layer, d).size(),
               corners = divider_corners(layer, d).size();
        EXPECT_EQ(guides, layer == 0 ? 3u : 7u);
        EXPECT_EQ(segments, layer < 2 ? 0u : 5u);
        EXPECT_EQ(corners, layer < 2 ? 0u : 2u);
        size_t strokes = 1 + hole_centres(layer, d).size() + guides + segments + corners;
        EXPECT_EQ(strokes, layer == 0 ? 80u : layer == 1 ? 116u : 123u) << layer;
    }
}

TEST(lines, layer_two_positions) {
    layer_dimensions d = dimensions_of(2);
    auto g = guide_lines(2, d);
    expect_px(g[0].from, 300, 2279.4);
    expect_px(g[0].to, 5924.50, 2279.4);
    expect_px(g[1].from, 450, 300);
    expect_px(g[1].to, 450, 2429.4);
    EXPECT_NEAR(g[2].from.X * scale, 5774.50, 0.005);
    const double centre_x[4] = {3254.50, 2970, 3404.50, 2820};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(g[size_t(3 + i)].from.X * scale, centre_x[i], 0.005);
        EXPECT_NEAR(g[size_t(3 + i)].from.Y * scale, 300, 1e-9);
        EXPECT_NEAR(g[size_t(3 + i)].to.Y * scale, 2429.4, 1e-9);
    }
    auto s = divider_segments(2, d);
    const double expected[5][4] = {{450, 660, 2820, 1020},
                                   {3404.50, 1020, 5774.50, 660},
                                   {300, 660, 450, 660},
                                   {2820, 1020, 3404.50, 1020},
                                   {5774.50, 660, 5924.50, 660}};
    for (int i = 0; i < 5; ++i) {
        expect_px(s[size_t(i)].from, expected[i][0], expected[i][1]);
        expect_px(s[size_t(i)].to, expected[i][2], expected[i][3]);
    }
    auto c = divider_corners(2, d);
    expect_px(c[0].centre, 420, 780);
    expect_px(c[1].centre, 5804.50, 780);
    EXPECT_EQ(c[0].radius * scale, 120);
    EXPECT_EQ(c[0].a1, 3 * pi / 2);
    EXPECT_EQ(c[0].a2, pi);
    EXPECT_EQ(c[1].a1, -pi / 2);
    EXPECT_EQ(c[1].a2, 0);
}

TEST(lines, divider_bows_up_on_layer_three_and_down_on_two_and_four) {
    struct levels {
        double outer, centre;
    };
    const levels want[5] = {{0, 0}, {0, 0}, {22, 34}, {46, 34}, {46, 58}};
    for (int layer = 2; layer < 5; ++layer) {
        auto s = divider_segments(layer, dimensions_of(layer));
        EXPECT_DOUBLE_EQ(s[2].from.Y, want[layer].outer) << layer;
        EXPECT_DOUBLE_EQ(s[3].from.Y, want[layer].centre) << layer;
    }
}

// A sheet drawn as the program draws it; without a loaded font its label is the small
// built-in one, away from everything these tests look at.
class rendered_sheet : public testing::Test {
protected:
    static void SetUpTestSuite() {
        for (int layer : {0, 2}) {
            auto dc = std::make_unique<canvas::canvas>(canvas::new_canvas(6300, 8910));
            dc->set_color(255, 255, 255, 255);
            dc->clear();
            dc->set_color(0, 0, 0, 255);
            dc->set_line_width(line_width);
            draw_features(*dc, layer);
            sheets[layer] = std::move(dc);
        }
    }
    static void TearDownTestSuite() {
        for (auto& s : sheets) s.reset();
    }
    static int grey(int layer, int x, int y) { return sheets[layer]->pixels().row(y)[4 * x]; }
    static inline std::unique_ptr<canvas::canvas> sheets[3];
};

TEST_F(rendered_sheet, holes_are_white_inside_and_black_on_their_ring) {
    for (fcoords c : hole_centres(2, dimensions_of(2))) {
        int x = int(c.X * scale), y = int(c.Y * scale);
        EXPECT_EQ(grey(2, x, y), 255);
        EXPECT_EQ(grey(2, x + 30, y), 0);
        EXPECT_EQ(grey(2, x - 30, y), 0);
        EXPECT_EQ(grey(2, x, y - 30), 0);
        EXPECT_EQ(grey(2, x + 20, y), 255);
    }
}

TEST_F(rendered_sheet, band_lines_follow_the_line_rule) {
    // The left band line at x = 450 px, away from every other feature.
    for (int y = 1100; y < 1150; ++y) {
        EXPECT_EQ(grey(2, 445, y), 255);
        EXPECT_EQ(grey(2, 446, y), 63);
        for (int x = 447; x <= 452; ++x) EXPECT_EQ(grey(2, x, y), 0);
        EXPECT_EQ(grey(2, 453, y), 63);
        EXPECT_EQ(grey(2, 454, y), 255);
    }
}

TEST_F(rendered_sheet, left_corner_arc_sweeps_backwards) {
    // Centre (420, 780), radius 120, from the top of the circle back to its left point.
    EXPECT_EQ(grey(2, int(420 - 120 * std::cos(pi / 4)), int(780 - 120 * std::sin(pi / 4))), 0);
    EXPECT_EQ(grey(2, 420, 900), 255);  // the forward sweep would pass its bottom
    EXPECT_EQ(grey(2, int(420 + 120 * std::cos(pi / 4)), int(780 + 120 * std::sin(pi / 4))), 255);
}

TEST_F(rendered_sheet, nothing_is_drawn_where_no_feature_is) {
    for (int layer : {0, 2}) {
        for (int y = 3600; y < 8910; y += 7) {
            for (int x = 0; x < 6300; ++x) ASSERT_EQ(grey(layer, x, y), 255) << x << "," << y;
        }
        for (int x = 0; x < 6300; x += 3) ASSERT_EQ(grey(layer, x, 250), 255);
        for (int y = 0; y < 3600; y += 3) ASSERT_EQ(grey(layer, 6200, y), 255);
    }
}

TEST_F(rendered_sheet, grid_edges_shared_by_two_squares_are_darker) {
    // Square edges on integer x: one stroke leaves 63 in the column left of its black core,
    // two strokes (a shared edge) darker still.
    int y = int(110 * scale);
    EXPECT_EQ(grey(2, 296, y), 63);
    EXPECT_EQ(grey(2, 356, y), reference::inked(63, 0.75));
    EXPECT_EQ(grey(2, 3296, y), 63);
    EXPECT_EQ(grey(2, 3303, y), 63);  // the grid's right edge, x = 110 mm
    EXPECT_EQ(grey(2, 3330, y), 255);
}

// The outline's pixels near its corners against the exact region within 3.75 px of the
// rounded rectangle, away from the holes and lines that share those corners.
TEST_F(rendered_sheet, outline_corners_match_the_exact_region) {
    layer_dimensions d = dimensions_of(0);
    double x0 = 300, y0 = 300, x1 = 300 + d.stencil_dimensions.X * scale, y1 = 300 + d.stencil_dimensions.Y * scale;
    const double hw = 3.75;
    auto outline = reference::difference(reference::rounded_box(x0 - hw, y0 - hw, x1 + hw, y1 + hw, 120 + hw),
                                         reference::rounded_box(x0 + hw, y0 + hw, x1 - hw, y1 - hw, 120 - hw));
    struct window {
        int x0, y0, x1, y1;
    };
    auto holes = hole_centres(0, d);
    int mismatches = 0;
    for (window w : {window{290, 290, 440, 440}, window{5975, 290, 6125, 440}, window{5975, 2290, 6125, 2440}}) {
        for (int y = w.y0; y < w.y1; ++y) {
            for (int x = w.x0; x < w.x1; ++x) {
                bool near_hole = false;
                for (fcoords h : holes) near_hole |= std::hypot(x + 0.5 - h.X * scale, y + 0.5 - h.Y * scale) < 36;
                if (near_hole) continue;
                double band = std::abs(reference::rounded_box_distance(x0, y0, x1, y1, 120, x + 0.5, y + 0.5)) - hw;
                double c = band > reference::half_diagonal    ? 0
                           : band < -reference::half_diagonal ? 1
                                                              : reference::pixel_coverage(outline, x, y);
                int want = reference::inked(255, c);
                if (std::abs(grey(0, x, y) - want) > 1) ++mismatches;
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
