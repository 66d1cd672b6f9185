// The design as data: each layer's shapes, in millimetres, against the design's formulas
// worked out again here, their counts per feature and their drawing order.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "design/shapes.hpp"
#include "shape_measures.hpp"
#include "shape_parts.hpp"

namespace {

using namespace design;
constexpr double pi = std::numbers::pi;

using test_support::parts;

// Both coordinates use non-fatal checks, so a wrong X still lets Y be reported. The default
// tolerance only absorbs rounding in sums of decimal fractions.
void expect_mm(fcoords got, double x, double y, double tolerance = 1e-9) {
    EXPECT_NEAR(got.X, x, tolerance);
    EXPECT_NEAR(got.Y, y, tolerance);
}

TEST(dimensions, match_the_layer_table) {
    struct row {
        double length, hole_spacing_from_center, center_x, right_x;
    };
    // The lengths are 181.2 + (4 - layer) * pi rounded to four decimals, hence the 5e-5 tolerances
    // below. For layer 0 that is 181.2 + 12.5664 = 193.7664; half of it plus the 10 mm margin
    // gives the centre 106.8832, and the whole plus the margin gives the right edge 203.7664.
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
    // On the last layer the pi term is zero, so the base figures must come through exactly and are
    // compared without a tolerance.
    EXPECT_EQ(dimensions_of(4).stencil_dimensions.X, 181.2);
    EXPECT_EQ(dimensions_of(4).hole_spacing_from_center, 4.1);
}

TEST(shapes, come_in_drawing_order_with_the_counts_of_each_feature) {
    // The position in this list only moves forward. A feature may be absent, as the divider is on
    // layers 0 and 1, but one that returns after a later feature runs the position to 6 and stops
    // the test.
    const feature order[] = {feature::outline, feature::holes, feature::guide_lines, feature::divider, feature::label,
                             feature::grid};
    for (int layer = 0; layer < 5; ++layer) {
        auto shapes = sheet_shapes(layer);
        size_t count[6] = {};
        size_t at = 0;
        for (const shape& s : shapes) {
            while (at < 6 && order[at] != s.feature) ++at;
            ASSERT_LT(at, 6u) << "layer " << layer << ": a shape out of order";
            ++count[size_t(s.feature)];
            // The table is indexed by the feature's enum value and holds positions in the geometry
            // variant, so reordering either the enum or the variant's alternatives means changing
            // these numbers.
            const size_t kind[6] = {4, 0, 1, 1, 5, 3};  // variant index by feature; a corner is an arc
            bool corner = s.feature == feature::divider && std::holds_alternative<arc>(s.geometry);
            EXPECT_TRUE(corner || s.geometry.index() == kind[size_t(s.feature)]) << "layer " << layer;
        }
        EXPECT_EQ(count[size_t(feature::outline)], 1u);
        // The bottom row has 44 holes and the two side columns 16 each, making 76. From layer 1
        // on, two centre columns add 32 more, making 108.
        EXPECT_EQ(count[size_t(feature::holes)], layer == 0 ? 76u : 108u);
        EXPECT_EQ(count[size_t(feature::guide_lines)], layer == 0 ? 3u : 7u);
        // Seven pieces are five straight lines and two corner arcs.
        EXPECT_EQ(count[size_t(feature::divider)], layer < 2 ? 0u : 7u);
        EXPECT_EQ(count[size_t(feature::label)], 1u);
        EXPECT_EQ(count[size_t(feature::grid)], 200u);
        // One stroke per shape but the label.
        EXPECT_EQ(shapes.size() - 1, layer == 0 ? 280u : layer == 1 ? 316u : 323u) << layer;
    }
}

TEST(shapes, outline_starts_at_the_margins_with_the_layer_length) {
    for (int layer = 0; layer < 5; ++layer) {
        auto o = parts<rounded_rectangle>(sheet_shapes(layer), feature::outline);
        ASSERT_EQ(o.size(), 1u);
        expect_mm(o[0].corner, 10, 10);
        expect_mm(o[0].size, 181.2 + 2 * (4 - layer) * pi / 2, 70.98, 1e-12);
        EXPECT_EQ(o[0].radius, 4);
    }
}

TEST(shapes, holes_follow_the_row_and_column_formulas) {
    for (int layer = 0; layer < 5; ++layer) {
        // The extra (4 - layer) * pi / 2 enters both the half length and the hole spacing, so it
        // cancels in cx - h: on layer 4 that is 100.6 - 4.1 = 96.5, and on the longer layers the
        // same.
        const double h = 4.1 + (4 - layer) * pi / 2, cx = 10 + (181.2 + 2 * (4 - layer) * pi / 2) / 2;
        const double right = 10 + 181.2 + 2 * (4 - layer) * pi / 2;
        auto holes = parts<circle>(sheet_shapes(layer), feature::holes);
        ASSERT_EQ(holes.size(), layer == 0 ? 76u : 108u);
        // The bottom row is stored from the centre outwards in left and right pairs: even indices
        // go left, odd ones right, and i / 2 counts 4 mm steps. Index 42 is thus the far left
        // hole, at cx - (84 + h) = 12.5.
        for (int i = 0; i < 44; ++i) {
            double side = i % 2 ? 1 : -1;
            expect_mm(holes[size_t(i)].centre, cx + side * ((i / 2) * 4 + h), 78.48);
        }
        // The side columns follow at index 44, also in left and right pairs, going down from 13 to
        // 73 mm. The centre columns start at 76 in the same pattern; layer 0 has no such entries,
        // so the layer check also keeps the index in range.
        for (int i = 0; i < 32; ++i) {
            expect_mm(holes[size_t(44 + i)].centre, i % 2 ? right - 2.5 : 12.5, 13 + 4 * (i / 2));
            if (layer > 0) expect_mm(holes[size_t(76 + i)].centre, cx + (i % 2 ? h : -h), 13 + 4 * (i / 2));
        }
        for (const circle& c : holes) EXPECT_EQ(c.radius, 1);
        // The bottom row's outermost holes stand on the side columns' lines, 5.48 mm below the
        // last; its left half and the left centre column stand at 96.5 mm in every layer.
        EXPECT_NEAR(holes[42].centre.X, holes[74].centre.X, 1e-12);
        EXPECT_NEAR(holes[43].centre.X, holes[75].centre.X, 1e-12);
        EXPECT_NEAR(holes[42].centre.Y - holes[75].centre.Y, 5.48, 1e-12);
        EXPECT_NEAR(holes[0].centre.X, 96.5, 1e-12);
        if (layer > 0) EXPECT_NEAR(holes[76].centre.X, 96.5, 1e-12);
    }
    auto l1 = parts<circle>(sheet_shapes(1), feature::holes);
    // The gap between the centre columns is twice the hole spacing, 2 * 8.8124 on layer 1.
    EXPECT_NEAR(l1[77].centre.X - l1[76].centre.X, 17.6248, 5e-5);
    auto l4 = parts<circle>(sheet_shapes(4), feature::holes);
    EXPECT_NEAR(l4[77].centre.X - l4[76].centre.X, 8.2, 1e-12);
}

TEST(shapes, layer_two_lines_and_corners_in_pixels) {
    auto shapes = sheet_shapes(2);
    auto g = parts<line>(shapes, feature::guide_lines);
    ASSERT_EQ(g.size(), 7u);
    // The expected pixels are written to two decimals, so half of the last digit is allowed. The
    // figures imply 30 pixels per millimetre: the 10 mm margin lands on 300.
    auto expect_px = [](fcoords mm, double x, double y) {
        EXPECT_NEAR(mm.X * scale, x, 0.005);
        EXPECT_NEAR(mm.Y * scale, y, 0.005);
    };
    expect_px(g[0].from, 300, 2279.4);
    expect_px(g[0].to, 5924.50, 2279.4);
    expect_px(g[1].from, 450, 300);
    expect_px(g[1].to, 450, 2429.4);
    expect_px(g[2].from, 5774.50, 300);
    // These guides stand 2.5 mm either side of the centre hole columns, in the order right inner,
    // left inner, right outer, left outer. The left column at 96.5 mm gives 99 and 94 mm, which
    // are 2970 and 2820 pixels.
    const double centre_x[4] = {3254.50, 2970, 3404.50, 2820};
    for (int i = 0; i < 4; ++i) {
        expect_px(g[size_t(3 + i)].from, centre_x[i], 300);
        expect_px(g[size_t(3 + i)].to, centre_x[i], 2429.4);
    }
    auto s = parts<line>(shapes, feature::divider);
    // The two slopes come first, then the level pieces at the left edge, the centre and the right
    // edge. The ends meet: the left slope starts where the left piece stops, at 450, 660, and ends
    // where the centre piece starts, at 2820, 1020.
    const double expected[5][4] = {{450, 660, 2820, 1020},
                                   {3404.50, 1020, 5774.50, 660},
                                   {300, 660, 450, 660},
                                   {2820, 1020, 3404.50, 1020},
                                   {5774.50, 660, 5924.50, 660}};
    ASSERT_EQ(s.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        expect_px(s[size_t(i)].from, expected[i][0], expected[i][1]);
        expect_px(s[size_t(i)].to, expected[i][2], expected[i][3]);
    }
    auto c = parts<arc>(shapes, feature::divider);
    ASSERT_EQ(c.size(), 2u);
    // With a radius of 120, the left circle's top is at 420, 660, on the divider's outer level,
    // and its left point at 300, 780, on the outline's edge. The right corner mirrors this at
    // 5924.50.
    expect_px(c[0].centre, 420, 780);
    expect_px(c[1].centre, 5804.50, 780);
    EXPECT_EQ(c[0].radius * scale, 120);
    // The left corner sweeps backwards from the top of its circle to its left point.
    EXPECT_EQ(c[0].a1, 3 * pi / 2);
    // The angles are compared as written, not modulo a full turn: 3 * pi / 2 to pi is a quarter
    // turn, whereas starting from the equivalent -pi / 2 would span three quarters.
    EXPECT_EQ(c[0].a2, pi);
    EXPECT_EQ(c[1].a1, -pi / 2);
    EXPECT_EQ(c[1].a2, 0);
    // The straight pieces come first, then the corners.
    std::vector<bool> is_arc;
    // Picking out lines and arcs separately loses how they are interleaved, so this pass goes over
    // the full list again.
    for (const shape& sh : shapes) {
        if (sh.feature == feature::divider) is_arc.push_back(std::holds_alternative<arc>(sh.geometry));
    }
    EXPECT_EQ(is_arc, (std::vector<bool>{false, false, false, false, false, true, true}));
}

TEST(shapes, divider_bows_up_on_layer_three_and_down_on_two_and_four) {
    struct levels {
        double outer, centre;
    };
    // Levels are in millimetres with Y growing downwards, so layer 3, going from 46 to 34, rises
    // at the centre. The zero rows only keep the index equal to the layer; the loop starts at 2.
    const levels want[5] = {{0, 0}, {0, 0}, {22, 34}, {46, 34}, {46, 58}};
    for (int layer = 2; layer < 5; ++layer) {
        auto s = parts<line>(sheet_shapes(layer), feature::divider);
        ASSERT_EQ(s.size(), 5u);
        // Piece 2 is the level one at the left edge and piece 3 the level one at the centre, so
        // this relies on the order of the divider's lines.
        EXPECT_DOUBLE_EQ(s[2].from.Y, want[layer].outer) << layer;
        EXPECT_DOUBLE_EQ(s[3].from.Y, want[layer].centre) << layer;
    }
}

TEST(shapes, label_and_grid_sit_below_the_outline_whatever_the_layer) {
    for (int layer = 0; layer < 5; ++layer) {
        auto shapes = sheet_shapes(layer);
        auto l = parts<label>(shapes, feature::label);
        ASSERT_EQ(l.size(), 1u);
        EXPECT_EQ(l[0].text, "Layer " + std::to_string(layer));
        expect_mm(l[0].origin, 10, 90.98);
        auto squares = parts<rectangle>(shapes, feature::grid);
        ASSERT_EQ(squares.size(), 200u);
        for (int i = 0; i < 50; ++i) {
            for (int j = 0; j < 4; ++j) {
                // Squares are stored column by column, four to a column. Index 6 is i = 1, j = 2,
                // with its corner at 12, 112.98.
                const rectangle& r = squares[size_t(4 * i + j)];
                expect_mm(r.corner, 10 + 2 * i, 108.98 + 2 * j);
                EXPECT_EQ(r.size.X, 2);
                EXPECT_EQ(r.size.Y, 2);
            }
        }
    }
}

}  // namespace

namespace {

// The grid's shapes past its 200 squares: the inch scale.
std::vector<shape> inch_scale_of(const std::vector<shape>& shapes) {
    std::vector<shape> scale;
    size_t squares = 0;
    for (const shape& s : shapes) {
        if (s.feature != feature::grid) continue;
        // The count goes up only for rectangles, because the type is tested first. A 201st
        // rectangle would be kept and then fail the callers' checks instead of being hidden.
        if (std::holds_alternative<rectangle>(s.geometry) && ++squares <= 200) continue;
        scale.push_back(s);
    }
    return scale;
}

// On any paper but A4, under the grid: a line 4 inches long from the grid's left edge, a tick
// down from it every eighth of an inch, longer at the quarters, halves and whole inches, the
// numerals 0 to 4 beside the whole inches and "in" after the 4, all strokes of the grid.
TEST(inch_scale, stands_under_the_grid_on_any_paper_but_a4) {
    for (const paper& paper : {letter, a5, a3, paper_of_size({420, 297})}) {
        parameters p;
        p.paper = paper;
        // A height other than the default 70.98 shows that the scale moves with the outline rather
        // than standing at a fixed place.
        p.height = 60;
        SCOPED_TRACE(paper.name);
        // Layers 0 and 4 are the longest and the shortest, so the scale is shown not to depend on
        // the length.
        for (int layer : {0, 4}) {
            const std::vector<shape> scale = inch_scale_of(sheet_shapes(layer, p));
            // One edge line and 33 ticks fill indices 0 to 33. Requiring more than 34 shapes keeps
            // those accesses in range and leaves at least one stroke of lettering.
            ASSERT_GT(scale.size(), 34u);
            // The terms are the top margin, the height, the 28 mm down to the grid, its four rows
            // of 2 mm and a 3 mm gap, 109 mm in all.
            const double top = 10 + 60 + 28 + 8 + 3, in = 25.4;
            const line edge = std::get<line>(scale[0].geometry);
            expect_mm(edge.from, 10, top);
            expect_mm(edge.to, 10 + 4 * in, top);
            for (int i = 0; i <= 32; ++i) {
                const line tick = std::get<line>(scale[size_t(1 + i)].geometry);
                // The coarsest division is tested first, since a multiple of 8 is also one of 4
                // and 2. Tick 12 fails the first test and passes the second, so it is 3 mm long,
                // at 10 + 38.1 mm.
                const double length = i % 8 == 0 ? 4 : i % 4 == 0 ? 3 : i % 2 == 0 ? 2.25 : 1.5;
                expect_mm(tick.from, 10 + i * in / 8, top);
                expect_mm(tick.to, 10 + i * in / 8, top + length);
            }
            // The lettering: strokes alone, each numeral right of its inch's tick, clear of the
            // next tick, its feet on the whole inch's.
            const std::vector<shape> lettering(scale.begin() + 34, scale.end());
            for (const shape& s : lettering) {
                EXPECT_TRUE(std::holds_alternative<line>(s.geometry) || std::holds_alternative<arc>(s.geometry));
            }
            for (int n = 0; n <= 4; ++n) {
                std::vector<shape> beside;
                for (const shape& s : lettering) {
                    const bounds b = test_support::bounds_of({s});
                    // Strokes are assigned to a numeral by position alone. For n = 1 the window
                    // runs from 35.4 to 38.45 mm, the next eighth's tick less 0.125 mm for half
                    // its stroke.
                    if (b.left > 10 + n * in && b.right < 10 + n * in + in / 8 - 0.125) beside.push_back(s);
                }
                ASSERT_FALSE(beside.empty()) << n;
                const bounds b = test_support::bounds_of(beside);
                EXPECT_GT(b.top, top + 1.5 + 0.25) << n << ": under the eighths' ticks";
                // The bounds include half the stroke width, so 0.125 is taken off to compare the
                // stroke's centre line with the end of the 4 mm tick.
                EXPECT_NEAR(b.bottom - 0.125, top + 4, 1e-9) << n;
            }
            const bounds all = test_support::bounds_of(scale);
            EXPECT_NEAR(all.left, 10 - 0.125, 1e-9);
            EXPECT_NEAR(all.right - 0.125, 10 + inch_scale_width, 1e-9) << "to the end of the \"in\"";
            EXPECT_NEAR(all.bottom - 0.125, top + 4, 1e-9);
        }
    }
    // A4, and a paper of A4's own size, carry none: their sheets are as they always were.
    for (const paper& paper : {a4, paper_of_size({210, 297})}) {
        parameters p;
        p.paper = paper;
        EXPECT_TRUE(inch_scale_of(sheet_shapes(0, p)).empty());
        // Equality with default parameters shows that A4 is the default paper and that one built
        // from 210 by 297 compares equal to it.
        EXPECT_EQ(p, parameters{});
    }
}

TEST(papers, are_named_as_lp_names_them_or_for_their_size) {
    // The addresses are compared, so the lookup must return the table's own entry. The index 4
    // depends on the table's order, and a smaller paper added to it would shift it.
    EXPECT_EQ(listed_paper("Tabloid"), &listed_papers[4]);
    EXPECT_EQ(*listed_paper("A5"), a5);
    EXPECT_EQ(listed_paper("a6"), nullptr);
    // A lone first letter must find nothing, so the lookup may not accept a mere beginning of a
    // name.
    EXPECT_EQ(listed_paper("a"), nullptr);
    EXPECT_EQ(paper_of_size({215.9, 279.4}), letter);
    // The name gives width before height, without decimals for whole sizes. The sides are not
    // swapped to find a listed paper.
    EXPECT_STREQ(paper_of_size({420, 297}).name, "420x297");
    EXPECT_STREQ(paper_of_size({297, 210}).name, "297x210") << "A4 across is a paper of its own";
    EXPECT_STREQ(paper_of_size({999.9999, 612.25}).name, "999.9999x612.25");
    for (size_t i = 1; i < std::size(listed_papers); ++i) {
        // Neighbours are compared by area, and strictly, so two listed papers of equal area would
        // fail too.
        const fcoords a = listed_papers[i - 1].size, b = listed_papers[i].size;
        EXPECT_LT(a.X * a.Y, b.X * b.Y) << "the smallest first";
    }
}

}  // namespace
