// The vector forms of the sheets' figures: arcs as cubics against the true circle, glyph
// quadratics raised to cubics against the quadratics themselves, and the label's outlines
// against the layout they come from.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "backends/vector_shapes.hpp"
#include "geometry/cubic_path.hpp"
#include "laid_out.hpp"
#include "text/layout.hpp"
#include "text/label.hpp"

namespace {

constexpr double pi = std::numbers::pi;

geometry::point cubic_at(geometry::point p0, const geometry::cubic_segment& s, double t) {
    double u = 1 - t;
    return u * u * u * p0 + 3 * u * u * t * s.c1 + 3 * u * t * t * s.c2 + t * t * t * s.to;
}

double angle_of(geometry::point p, geometry::point c) { return std::atan2(p.y - c.y, p.x - c.x); }

struct arc_case {
    const char* name;
    geometry::arc arc;
};

class arc_as_cubics : public testing::TestWithParam<arc_case> {};

// Every point of every piece lies within the stated error of the circle, the pieces join,
// the last ends where the arc does, and the middle of the sweep is where the arc's own
// middle angle puts it: a backward arc never takes the complementary way round.
TEST_P(arc_as_cubics, stays_on_the_circle_and_turns_the_right_way) {
    const geometry::arc& a = GetParam().arc;
    geometry::cubic_subpath sub{a.start(), {}, false};
    geometry::append_arc(sub, a);
    ASSERT_FALSE(sub.segments.empty());
    geometry::point from = sub.start;
    double worst = 0;
    for (const geometry::cubic_segment& s : sub.segments) {
        ASSERT_TRUE(s.curved);
        for (int i = 0; i <= 64; ++i) {
            geometry::point p = cubic_at(from, s, i / 64.0);
            worst = std::max(worst, std::abs(std::hypot(p.x - a.c.x, p.y - a.c.y) - a.r));
        }
        from = s.to;
    }
    EXPECT_LE(worst, geometry::cubic_arc_error * a.r);
    EXPECT_NEAR(from.x, a.c.x + a.r * std::cos(a.a2), 1e-12 * a.r);
    EXPECT_NEAR(from.y, a.c.y + a.r * std::sin(a.a2), 1e-12 * a.r);
    // The pieces are equal, so the sweep's middle ends piece n / 2 - 1, or halves the middle one.
    const size_t n = sub.segments.size();
    auto start_of = [&](size_t i) { return i == 0 ? sub.start : sub.segments[i - 1].to; };
    geometry::point middle = n % 2 == 0 ? sub.segments[n / 2 - 1].to : cubic_at(start_of(n / 2), sub.segments[n / 2], 0.5);
    const double mid = (a.a1 + a.a2) / 2;
    if (std::abs(a.a2 - a.a1) < 2 * pi - 1e-9) {
        EXPECT_NEAR(std::remainder(angle_of(middle, a.c) - mid, 2 * pi), 0, 1e-6);
    }
}

INSTANTIATE_TEST_SUITE_P(
    arcs, arc_as_cubics,
    testing::Values(arc_case{"hole", {{12.5, 78.48}, 1, 0, 2 * pi}},
                    arc_case{"outline_corner", {{197.2, 14}, 4, 3 * pi / 2, 2 * pi}},
                    arc_case{"left_divider_corner_backwards", {{14, 26}, 4, 3 * pi / 2, pi}},
                    arc_case{"right_divider_corner", {{193.5, 26}, 4, -pi / 2, 0}},
                    arc_case{"three_quarters_backwards", {{0, 0}, 100, pi, -pi / 2}},
                    arc_case{"sliver", {{5, 5}, 2, 0.1, 0.1 + 1e-6}},
                    arc_case{"page_sized_circle", {{105, 148}, 200, 0, 2 * pi}}),
    [](const testing::TestParamInfo<arc_case>& i) { return std::string(i.param.name); });

// A raised quadratic traces its quadratic: the same point at every parameter.
TEST(raised_contour, traces_the_quadratics_exactly_and_keeps_straight_segments) {
    geometry::quad_contour c{{0, 0}, {{true, {30, -60}, {90, 0}}, {false, {}, {90, 30}}, {true, {45, 90}, {0, 0}}}};
    const double k = 1 / 30.0;
    geometry::cubic_subpath sub = geometry::raised(c, k);
    ASSERT_EQ(sub.segments.size(), 3u);
    EXPECT_TRUE(sub.closed);
    EXPECT_FALSE(sub.segments[1].curved);
    geometry::point from = c.start;
    for (size_t i = 0; i < c.segments.size(); ++i) {
        const geometry::quad_segment& q = c.segments[i];
        geometry::point cubic_from = i == 0 ? sub.start : sub.segments[i - 1].to;
        for (int j = 0; j <= 16; ++j) {
            double t = j / 16.0, u = 1 - t;
            geometry::point want = q.curved ? u * u * from + 2 * u * t * q.control + t * t * q.to : u * from + t * q.to;
            geometry::point got = sub.segments[i].curved ? cubic_at(cubic_from, sub.segments[i], t)
                                                         : u * cubic_from + t * sub.segments[i].to;
            EXPECT_NEAR(got.x, k * want.x, 1e-12);
            EXPECT_NEAR(got.y, k * want.y, 1e-12);
        }
        from = q.to;
    }
}

// A rounded rectangle: four edges, each corner two cubic pieces, closed where it began.
TEST(path_of, a_rounded_rectangle_is_four_edges_and_eight_corner_pieces) {
    design::rounded_rectangle r{{10, 10}, {181.2, 70.98}, 4};
    std::vector<geometry::cubic_subpath> subs = geometry::cubics_of(backends::path_of(r));
    ASSERT_EQ(subs.size(), 1u);
    const geometry::cubic_subpath& s = subs[0];
    EXPECT_TRUE(s.closed);
    int lines = 0, curves = 0;
    for (const geometry::cubic_segment& seg : s.segments) (seg.curved ? curves : lines)++;
    EXPECT_EQ(lines, 4);
    EXPECT_EQ(curves, 8);
    EXPECT_NEAR(s.start.x, 14, 1e-12);
    EXPECT_NEAR(s.start.y, 10, 1e-12);
    EXPECT_NEAR(s.segments.back().to.x, 14, 1e-12);
    EXPECT_NEAR(s.segments.back().to.y, 10, 1e-12);
}

// Each built-in cell's runs cover exactly its set pixels, in millimetres, and its outline
// is its runs as closed rectangles.
TEST(label_inked, the_built_in_face_is_runs_covering_its_set_pixels) {
    design::label l{"Layer 0", {10, 90.98}};
    double area = 0;
    const std::vector<text::label_glyph> glyphs = test_support::laid_out_label(l).inked;
    EXPECT_EQ(glyphs.size(), 6u);  // the space has no ink
    for (const text::label_glyph& g : glyphs) {
        EXPECT_TRUE(g.contours.empty());
        ASSERT_EQ(g.outline.size(), g.runs.size());
        for (size_t i = 0; i < g.runs.size(); ++i) {
            const text::ink_run& r = g.runs[i];
            const geometry::cubic_subpath& run = g.outline[i];
            area += (r.right - r.left) * (r.bottom - r.top);
            ASSERT_EQ(run.segments.size(), 3u);
            EXPECT_TRUE(run.closed);
            EXPECT_TRUE(run.start.x == r.left && run.start.y == r.top);
            EXPECT_TRUE(run.segments[1].to.x == r.right && run.segments[1].to.y == r.bottom);
        }
    }
    int set = 0;
    for (char ch : l.text) {
        if (const text::bitmap_face::cell* c = text::bitmap_face::glyph_of(char32_t(ch))) {
            for (uint8_t bits : *c) set += __builtin_popcount(bits & 0x3f);
        }
    }
    EXPECT_NEAR(area, set / (30.0 * 30.0), 1e-9);
}

// In a TrueType face, each inked glyph's contours and outline are the layout's, in mm.
TEST(label_inked, truetype_glyphs_are_the_layouts_contours_in_millimetres) {
    design::label l{"Layer 4", {10, 90.98}};
    const text::sheet_label label = test_support::laid_out_label(l, std::string(SOURCE_DIR) + "/assets/iosevka-heavy.ttf");
    ASSERT_TRUE(label.font.ok()) << label.font.message();
    const std::vector<text::placed_glyph>& placed = label.glyphs.glyphs;
    const std::vector<text::label_glyph>& glyphs = label.inked;
    size_t inked = 0;
    for (const text::placed_glyph& g : placed) inked += !g.contours.empty();
    ASSERT_EQ(glyphs.size(), inked);
    size_t k = 0;
    for (const text::placed_glyph& g : placed) {
        if (g.contours.empty()) continue;
        ASSERT_EQ(glyphs[k].outline.size(), g.contours.size());
        ASSERT_EQ(glyphs[k].contours.size(), g.contours.size());
        EXPECT_TRUE(glyphs[k].runs.empty());
        for (size_t c = 0; c < g.contours.size(); ++c) {
            EXPECT_NEAR(glyphs[k].outline[c].start.x, g.contours[c].start.x / 30, 1e-12);
            EXPECT_NEAR(glyphs[k].outline[c].start.y, g.contours[c].start.y / 30, 1e-12);
            EXPECT_NEAR(glyphs[k].contours[c].segments.back().to.x, g.contours[c].segments.back().to.x / 30, 1e-12);
        }
        ++k;
    }
}

}  // namespace
