// The design fitted to the user's tools and leather: every span's end holes where the
// design has them, equal intervals between, the counts the pitch gives, rings apart, layers
// bent round the leather; and the checks of what fits, against figures worked out here.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "design/hole_spans.hpp"
#include "design/limits.hpp"
#include "design/ranges.hpp"
#include "design/shapes.hpp"
#include "shape_measures.hpp"
#include "shape_parts.hpp"

namespace {

using namespace design;
constexpr double pi = std::numbers::pi;
constexpr double exact = 1e-9;  // mm

using test_support::parts;
using test_support::bounds_of;

// A layer's figures from the wallet's sizes and the bend rule: of N layers, layer k bends
// round (N - 1 - k) thicknesses, two quarter circles of that radius added to the length of
// the innermost; its innermost holes sit one such arc further out than 4.1 mm from the centre
// line. The bottom row lies on its band's middle, each half from the innermost hole to the
// side column's line; the columns from 3 mm under the top to 5.48 mm over the row.
struct layer_figures {
    double length, h, centre_x, right_x, bottom, row_y, side_x, right_side_x, column_end;

    double row_span() const { return centre_x - h - side_x; }
    double column_span() const { return column_end - 13; }
};

layer_figures figures_of(int layer, const parameters& p) {
    const double allowance = (p.layers - 1 - layer) * p.thickness * pi / 2;
    const double length = p.length + 2 * allowance, bottom = 10 + p.height, row_y = bottom - p.band / 2;
    return {length, 4.1 + allowance, 10 + length / 2, 10 + length, bottom, row_y, 10 + p.band / 2, 10 + length - p.band / 2,
            row_y - 5.48};
}

int intervals(double span, double pitch) { return std::max(1, int(std::lround(span / pitch))); }

// Holes i0, i0 + step, ... (n + 1 of them) run from `from` to `to` in equal steps.
void expect_span(const std::vector<circle>& holes, size_t i0, size_t step, int n, fcoords from, fcoords to,
                 const std::string& what) {
    ASSERT_LE(i0 + step * size_t(n), holes.size()) << what;
    const fcoords first = holes[i0].centre, last = holes[i0 + step * size_t(n)].centre;
    EXPECT_NEAR(first.X, from.X, exact) << what << " starts";
    EXPECT_NEAR(first.Y, from.Y, exact) << what << " starts";
    EXPECT_NEAR(last.X, to.X, exact) << what << " ends";
    EXPECT_NEAR(last.Y, to.Y, exact) << what << " ends";
    for (int k = 1; k <= n; ++k) {
        const fcoords a = holes[i0 + step * size_t(k - 1)].centre, b = holes[i0 + step * size_t(k)].centre;
        EXPECT_NEAR(b.X - a.X, (to.X - from.X) / n, exact) << what << " interval " << k;
        EXPECT_NEAR(b.Y - a.Y, (to.Y - from.Y) / n, exact) << what << " interval " << k;
    }
}

class fitted : public testing::TestWithParam<parameters> {};

TEST_P(fitted, spans_end_where_the_design_puts_them_with_equal_intervals_and_rings_apart) {
    const parameters& p = GetParam();
    ASSERT_TRUE(fits(p));
    const int row_n = intervals(figures_of(0, p).row_span(), p.pitch), column_n = intervals(figures_of(0, p).column_span(), p.pitch);
    for (int layer = 0; layer < p.layers; ++layer) {
        SCOPED_TRACE("layer " + std::to_string(layer));
        const layer_figures f = figures_of(layer, p);
        const std::vector<shape> shapes = sheet_shapes(layer, p);
        const auto holes = parts<circle>(shapes, feature::holes);
        const size_t row = 2 * size_t(row_n + 1), column = 2 * size_t(column_n + 1);
        ASSERT_EQ(holes.size(), row + column + (layer >= 1 ? column : 0));
        // The bottom row from the centre outwards, alternating left and right, to the corner holes.
        expect_span(holes, 0, 2, row_n, {f.centre_x - f.h, f.row_y}, {f.side_x, f.row_y}, "left half of the bottom row");
        expect_span(holes, 1, 2, row_n, {f.centre_x + f.h, f.row_y}, {f.right_side_x, f.row_y}, "right half of the bottom row");
        // The columns row by row from the top, left first.
        expect_span(holes, row, 2, column_n, {f.side_x, 13}, {f.side_x, f.column_end}, "left side column");
        expect_span(holes, row + 1, 2, column_n, {f.right_side_x, 13}, {f.right_side_x, f.column_end}, "right side column");
        if (layer >= 1) {
            expect_span(holes, row + column, 2, column_n, {f.centre_x - f.h, 13}, {f.centre_x - f.h, f.column_end},
                        "left centre column");
            expect_span(holes, row + column + 1, 2, column_n, {f.centre_x + f.h, 13}, {f.centre_x + f.h, f.column_end},
                        "right centre column");
        }
        for (const circle& c : holes) ASSERT_EQ(c.radius, p.hole_diameter / 2);
        // Rings line_width wide touch when their centres are diameter + line_width apart.
        for (size_t i = 0; i < holes.size(); ++i) {
            for (size_t j = i + 1; j < holes.size(); ++j) {
                const double apart = std::hypot(holes[i].centre.X - holes[j].centre.X, holes[i].centre.Y - holes[j].centre.Y);
                ASSERT_GT(apart, p.hole_diameter + 0.25) << "holes " << i << " and " << j;
            }
        }
        // The outline, the band lines and the divider follow the layer's bend and the sizes.
        const auto outline = parts<rounded_rectangle>(shapes, feature::outline);
        ASSERT_EQ(outline.size(), 1u);
        EXPECT_NEAR(outline[0].corner.X, 10, exact);
        EXPECT_NEAR(outline[0].corner.Y, 10, exact);
        EXPECT_NEAR(outline[0].size.X, f.length, exact);
        EXPECT_NEAR(outline[0].size.Y, p.height, exact);
        EXPECT_EQ(outline[0].radius, p.corner_radius);
        if (layer > 0) {
            const double longer = parts<rounded_rectangle>(sheet_shapes(layer - 1, p), feature::outline).at(0).size.X;
            EXPECT_NEAR(longer - outline[0].size.X, 2 * p.thickness * pi / 2, exact);
        }
        const auto guides = parts<line>(shapes, feature::guide_lines);
        ASSERT_EQ(guides.size(), layer == 0 ? 3u : 7u);
        EXPECT_NEAR(guides[0].from.Y, f.bottom - p.band, exact);
        EXPECT_NEAR(guides[0].to.X, f.right_x, exact);
        EXPECT_NEAR(guides[1].from.X, 10 + p.band, exact);
        EXPECT_NEAR(guides[2].from.X, f.right_x - p.band, exact);
        EXPECT_NEAR(guides[2].to.Y, f.bottom, exact);
        const double half = p.band / 2;
        if (layer >= 1) {
            const double want[4] = {f.centre_x + f.h - half, f.centre_x - f.h + half, f.centre_x + f.h + half, f.centre_x - f.h - half};
            for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(guides[3 + i].from.X, want[i], exact) << "centre band line " << i;
        }
        const auto divider = parts<line>(shapes, feature::divider);
        const auto corners = parts<arc>(shapes, feature::divider);
        ASSERT_EQ(divider.size(), layer >= 2 ? 5u : 0u);
        ASSERT_EQ(corners.size(), layer >= 2 ? 2u : 0u);
        if (layer >= 2) {
            // Levels (k - 1) and k pocket steps under the top, exchanged on odd layers.
            const double a = (layer - 1) * p.pocket_step + 10, b = layer * p.pocket_step + 10;
            const double outer = layer % 2 ? b : a, centre = layer % 2 ? a : b;
            EXPECT_NEAR(divider[2].from.Y, outer, exact);
            EXPECT_NEAR(divider[3].from.Y, centre, exact);
            EXPECT_NEAR(divider[3].from.X, f.centre_x - f.h - half, exact);
            EXPECT_NEAR(divider[3].to.X, f.centre_x + f.h + half, exact);
            EXPECT_NEAR(divider[4].to.X, f.right_x, exact);
            EXPECT_NEAR(corners[0].centre.X, 10 + p.corner_radius, exact);
            EXPECT_NEAR(corners[1].centre.X, f.right_x - p.corner_radius, exact);
            for (const arc& c : corners) {
                EXPECT_NEAR(c.centre.Y, outer + p.corner_radius, exact);
                EXPECT_EQ(c.radius, p.corner_radius);
            }
        }
        // The label's baseline 10 mm under the outline, the grid 28 mm.
        EXPECT_NEAR(parts<label>(shapes, feature::label).at(0).origin.Y, f.bottom + 10, exact);
        EXPECT_NEAR(parts<rectangle>(shapes, feature::grid).at(0).corner.Y, f.bottom + 28, exact);
    }
}

std::vector<parameters> tools_and_leather() {
    std::vector<parameters> sets;
    for (double pitch : {2.7, 3.0, 3.38, 3.85, 4.0, 5.0, 25.4 / 7}) {
        for (double diameter : {1.0, 1.2, 2.0}) {
            for (double thickness : {0.0, 0.6, 1.0, 1.2}) sets.push_back({pitch, diameter, thickness});
        }
    }
    return sets;
}

parameters wallet(parameters tools, double length, double height, int layers, double corner_radius, double band,
                  double pocket_step) {
    tools.length = length, tools.height = height, tools.layers = layers;
    tools.corner_radius = corner_radius, tools.band = band, tools.pocket_step = pocket_step;
    return tools;
}

// A card holder on A5, a long wallet on A3, a three-layer wallet on Letter, and the six layers
// the design's other sizes take.
const parameters wallets[] = {
    wallet({3.38, 1.2, 0.8, a5}, 100, 60, 3, 3, 4, 8),
    wallet({25.4 / 7, 1.2, 1, a3}, 250, 95, 4, 5, 6, 15),
    wallet({4, 2, 1.2, letter}, 181.2, 70.98, 3, 4, 5, 12),
    wallet({}, 181.2, 70.98, 6, 4, 5, 12),
};

INSTANTIATE_TEST_SUITE_P(tools_and_leather, fitted, testing::ValuesIn(tools_and_leather()));
INSTANTIATE_TEST_SUITE_P(wallets, fitted, testing::ValuesIn(wallets));

// The rule's counts for the pitches in common use, worked out by hand.
TEST(hole_spans, give_the_counts_of_whole_intervals_nearest_the_pitch) {
    struct row {
        double pitch;
        int row_intervals, column_intervals;
    };
    for (const row& r : {row{4, 21, 15}, row{2.7, 31, 22}, row{3.38, 25, 18}, row{25.4 / 7, 23, 17}, row{5, 17, 12},
                         row{10, 8, 6}, row{2, 42, 30}}) {
        const hole_spans s = hole_spans_of(parameters{r.pitch});
        EXPECT_EQ(s.bottom_row_half.intervals, r.row_intervals) << r.pitch;
        EXPECT_EQ(s.column.intervals, r.column_intervals) << r.pitch;
        EXPECT_EQ(s.bottom_row_half.at(s.bottom_row_half.intervals), 84) << r.pitch;
        EXPECT_EQ(s.column.at(s.column.intervals), 60) << r.pitch;
    }
    // A span shorter than half a pitch still has its two end holes.
    EXPECT_EQ(fit_span(3, 10).intervals, 1);
    EXPECT_EQ(fit_span(3, 10).holes(), 2);
}

// With the design's own figures the shapes are those of the formulas as they always were
// computed, to the last bit, so that every output stays byte for byte the same.
TEST(fitted_defaults, are_the_design_to_the_last_bit) {
    for (int layer = 0; layer < 5; ++layer) {
        const double r = 4 - layer, allowance = r * 2 * pi * 90 / 360;
        const double length = 181.2 + 2 * allowance, h = allowance + 4.1;
        const double centre_x = 0.5 * length + 10, right_x = 10 + length;
        const auto holes = parts<circle>(sheet_shapes(layer), feature::holes);
        ASSERT_EQ(holes.size(), layer == 0 ? 76u : 108u);
        for (int i = 0; i < 44; ++i) {
            const double side = 2 * (i % 2) - 1;
            EXPECT_EQ(holes[size_t(i)].centre.X, centre_x + side * ((i / 2) * 4.0 + h)) << i;
        }
        for (int i = 0; i < 32; ++i) {
            const double y = 13 + (i / 2) * 4.0, side = 2 * (i % 2) - 1;
            EXPECT_EQ(holes[size_t(44 + i)].centre.X, i % 2 == 0 ? 12.5 : right_x - 2.5) << i;
            EXPECT_EQ(holes[size_t(44 + i)].centre.Y, y) << i;
            if (layer > 0) EXPECT_EQ(holes[size_t(76 + i)].centre.X, centre_x + side * h) << i;
        }
        for (const circle& c : holes) EXPECT_EQ(c.radius, 1);
        const auto outline = parts<rounded_rectangle>(sheet_shapes(layer), feature::outline);
        EXPECT_EQ(outline[0].size.X, length);
    }
}

// With the exact fit every interval is the pitch from the corner on; the first, beside the
// centre line for each half of the bottom row and at the top for the columns, takes the rest
// of the span, from half a pitch to one and a half. The corner holes and the counts stay.
TEST(exact_fit, keeps_the_pitch_from_the_corner_and_puts_the_rest_where_it_shows_least) {
    std::vector<parameters> sets;
    for (double pitch : {25.4 / 7, 3.38, 2.7, 4.0, 5.0, 10.0}) sets.push_back({pitch, 1.2, 0.6});
    sets.push_back(wallets[1]);
    for (parameters spread : sets) {
        parameters p = spread;
        p.fit = pitch_fit::exact;
        const double pitch = p.pitch, row_span = figures_of(0, p).row_span(), column_span = figures_of(0, p).column_span();
        const int row_n = intervals(row_span, pitch), column_n = intervals(column_span, pitch);
        const double row_rest = row_span - (row_n - 1) * pitch, column_rest = column_span - (column_n - 1) * pitch;
        SCOPED_TRACE(describe(p));
        EXPECT_GE(row_rest, pitch / 2);
        EXPECT_LT(row_rest, 1.5 * pitch);
        EXPECT_GE(column_rest, pitch / 2);
        EXPECT_LT(column_rest, 1.5 * pitch);
        for (int layer = 0; layer < p.layers; ++layer) {
            const layer_figures f = figures_of(layer, p);
            const auto holes = parts<circle>(sheet_shapes(layer, p), feature::holes);
            ASSERT_EQ(holes.size(), parts<circle>(sheet_shapes(layer, spread), feature::holes).size());
            const size_t row = 2 * size_t(row_n + 1), column = 2 * size_t(column_n + 1);
            // Hole k of a span, from its start: k = 0 where the rest lies.
            auto at = [&](size_t first, int k) { return holes[first + 2 * size_t(k)].centre; };
            for (size_t side : {0u, 1u}) {
                const double out = side == 0 ? -1 : 1;  // the row's halves run outwards from the centre
                EXPECT_NEAR(at(side, 0).X, f.centre_x + out * f.h, exact);
                EXPECT_NEAR(out * (at(side, 1).X - at(side, 0).X), row_rest, exact) << "the row's rest beside the centre line";
                for (int k = 2; k <= row_n; ++k) EXPECT_NEAR(out * (at(side, k).X - at(side, k - 1).X), pitch, exact) << k;
                EXPECT_NEAR(at(side, row_n).X, side == 0 ? f.side_x : f.right_side_x, exact) << "the corner hole";
                for (size_t first : {row + side, row + column + side}) {
                    if (first >= holes.size()) continue;
                    EXPECT_NEAR(at(first, 0).Y, 13, exact);
                    EXPECT_NEAR(at(first, 1).Y - at(first, 0).Y, column_rest, exact) << "the column's rest at its top";
                    for (int k = 2; k <= column_n; ++k) EXPECT_NEAR(at(first, k).Y - at(first, k - 1).Y, pitch, exact) << k;
                    EXPECT_NEAR(at(first, column_n).Y, f.column_end, exact);
                }
            }
        }
    }
}

// Centred, each layer moves across as a whole, by what leaves its outline's margins equal:
// 8.1168 mm each side for layer 0 on A4, the outline 193.7664 mm long.
TEST(centred, moves_every_shape_of_a_layer_so_that_its_outline_stands_mid_page) {
    // The sheets but their lines of what they were made for, which differ in saying "centred".
    auto drawn = [](int layer, const parameters& p) {
        std::vector<shape> shapes = sheet_shapes(layer, p);
        std::erase_if(shapes, [](const shape& s) {
            return std::holds_alternative<label>(s.geometry) && std::get<label>(s.geometry).text.rfind("pitch ", 0) == 0;
        });
        return shapes;
    };
    for (const paper& paper : {a4, letter}) {
        parameters p{4, 2, 1, paper};
        p.centred = true;
        for (int layer = 0; layer < 5; ++layer) {
            const std::vector<shape> moved = drawn(layer, p), as_drawn = drawn(layer, {4, 2, 1, paper});
            ASSERT_EQ(moved.size(), as_drawn.size());
            const rounded_rectangle outline = parts<rounded_rectangle>(moved, feature::outline).at(0);
            const double left = outline.corner.X, right = paper.size.X - (outline.corner.X + outline.size.X);
            EXPECT_NEAR(left, right, exact) << layer;
            if (layer == 0 && paper == a4) EXPECT_NEAR(left, (210 - 193.7664) / 2, 5e-5);
            const bounds b = bounds_of(moved);
            EXPECT_NEAR(b.left, paper.size.X - b.right, exact) << "the drawing's strokes too";
            // Every shape, label and grid included, by the same distance across and none down.
            const double dx = left - 10;
            for (size_t i = 0; i < moved.size(); ++i) {
                const bounds m = bounds_of({moved[i]}), d = bounds_of({as_drawn[i]});
                if (const label* l = std::get_if<label>(&moved[i].geometry)) {
                    EXPECT_NEAR(l->origin.X, std::get<label>(as_drawn[i].geometry).origin.X + dx, exact);
                    continue;
                }
                EXPECT_NEAR(m.left, d.left + dx, exact) << i;
                EXPECT_NEAR(m.right, d.right + dx, exact) << i;
                EXPECT_EQ(m.top, d.top) << i;
                EXPECT_EQ(m.bottom, d.bottom) << i;
            }
        }
    }
}

TEST(limits, bounds_of_shapes_take_in_strokes_arc_sweeps_and_no_label) {
    const double w = 0.125;  // half the line width
    struct row {
        const char* name;
        shape s;
        bounds want;
    };
    const row table[] = {
        {"circle", {feature::holes, circle{{20, 30}, 2}}, {18 - w, 28 - w, 22 + w, 32 + w}},
        {"line", {feature::guide_lines, line{{50, 40}, {10, 60}}}, {10 - w, 40 - w, 50 + w, 60 + w}},
        {"backwards corner", {feature::divider, arc{{14, 26}, 4, 3 * pi / 2, pi}}, {10 - w, 22 - w, 14 + w, 26 + w}},
        {"through the bottom", {feature::divider, arc{{0, 0}, 4, pi / 4, 3 * pi / 4}},
         {-4 * std::sqrt(0.5) - w, 4 * std::sqrt(0.5) - w, 4 * std::sqrt(0.5) + w, 4 + w}},
        {"through right and bottom", {feature::divider, arc{{0, 0}, 4, -pi / 4, 3 * pi / 4}},
         {-4 * std::sqrt(0.5) - w, -4 * std::sqrt(0.5) - w, 4 + w, 4 + w}},
        {"rectangle", {feature::grid, rectangle{{10, 108.98}, {2, 2}}}, {10 - w, 108.98 - w, 12 + w, 110.98 + w}},
        {"rounded", {feature::outline, rounded_rectangle{{10, 10}, {181.2, 70.98}, 4}}, {10 - w, 10 - w, 191.2 + w, 80.98 + w}},
    };
    for (const row& r : table) {
        const bounds b = bounds_of({r.s, {feature::label, label{"Layer 0", {-100, 500}}}});
        EXPECT_NEAR(b.left, r.want.left, exact) << r.name;
        EXPECT_NEAR(b.top, r.want.top, exact) << r.name;
        EXPECT_NEAR(b.right, r.want.right, exact) << r.name;
        EXPECT_NEAR(b.bottom, r.want.bottom, exact) << r.name;
    }
}

// The drawing reaches from the outline's top left to layer 0's right edge and the grid's
// bottom, on any paper but A4 the inch scale's, 7 mm further down; large holes in the side
// columns stick out past the outline's stroke. Its margin is the nearest of its edges to
// the paper's: the left or the right, or for a tall wallet the bottom. The box the rules
// work out is the one the shapes of every layer take.
TEST(limits, the_drawing_and_its_margin_on_the_paper) {
    struct row {
        parameters p;
        double left, right, bottom, margin;
    };
    const double w = 0.125, grid = 116.98 + w, scale = grid + 7;
    parameters tall;
    tall.height = 250;  // the grid's bottom 0.875 mm above the paper's
    parameters holder_centred{4, 2, 1, a5};
    holder_centred.length = 100, holder_centred.layers = 3, holder_centred.centred = true;
    // Its longest layer centred on the A5's 148 mm; its shortest, 100 mm, the most to the right,
    // and with it its inch scale, 105.5 mm wide to the end of its "in".
    const double holder = 100 + 2 * pi;
    const row table[] = {
        {{}, 10 - w, 191.2 + 4 * pi + w, grid, 210 - (191.2 + 4 * pi + w)},
        {{4, 2, 1.2}, 10 - w, 191.2 + 4.8 * pi + w, grid, 210 - (191.2 + 4.8 * pi + w)},
        {{4, 2, 0}, 10 - w, 191.2 + w, grid, 10 - w},
        {{10, 5.2, 1}, 12.5 - 2.6 - w, 191.2 + 4 * pi - 2.5 + 2.6 + w, grid, 210 - (191.2 + 4 * pi + 0.1 + w)},
        {{4, 2, 1, letter}, 10 - w, 191.2 + 4 * pi + w, scale, 10 - w},
        {{4, 2, 1.4, letter}, 10 - w, 191.2 + 5.6 * pi + w, scale, 215.9 - (191.2 + 5.6 * pi + w)},
        {tall, 10 - w, 191.2 + 4 * pi + w, 10 + 250 + 36 + w, 297 - (10 + 250 + 36 + w)},
        {holder_centred, (148 - holder) / 2 - w, (148 - 100) / 2 + 105.5 + w, 10 + 70.98 + 43 + w, 10 - w},
    };
    for (const row& r : table) {
        SCOPED_TRACE(describe(r.p));
        std::vector<shape> every_layer;
        for (int layer = 0; layer < r.p.layers; ++layer) {
            for (const shape& s : sheet_shapes(layer, r.p)) every_layer.push_back(s);
        }
        for (const bounds& b : {drawing_bounds(r.p), bounds_of(every_layer)}) {
            EXPECT_NEAR(b.left, r.left, exact);
            EXPECT_NEAR(b.top, 10 - w, exact);
            EXPECT_NEAR(b.right, r.right, exact);
            EXPECT_NEAR(b.bottom, r.bottom, exact);
        }
        EXPECT_NEAR(paper_margin(r.p), r.margin, exact);
    }
    // The thickest leather whose layer 0 still fits: 191.2 + 4 pi T + w = the paper's width.
    for (const paper& paper : {a4, letter}) {
        const double t = std::floor((paper.size.X - 191.2 - w) / (4 * pi) * 1e4) / 1e4;
        EXPECT_NEAR(largest_thickness({4, 2, 1, paper}), t, 1e-12) << paper.name;
        EXPECT_GE(paper_margin({4, 2, t, paper}), 0) << paper.name;
        EXPECT_LT(paper_margin({4, 2, t + 1e-4, paper}), 0) << paper.name;
    }
}

TEST(parameters, describe_names_every_value_without_float_noise) {
    EXPECT_EQ(describe({}), "pitch 4 mm, hole diameter 2 mm, leather thickness 1 mm, paper a4");
    EXPECT_EQ(describe({25.4 / 7, 1.2, 0.6, letter}), "pitch 3.6286 mm, hole diameter 1.2 mm, leather thickness 0.6 mm, paper letter");
    // The values added since are named only when they differ from their defaults, the kerf
    // only where the cut files ask for it.
    parameters p{25.4 / 7, 1.2, 0.6, letter, pitch_fit::exact, 0.15, true};
    EXPECT_EQ(describe(p), "pitch 3.6286 mm, hole diameter 1.2 mm, leather thickness 0.6 mm, paper letter, exact pitch fit, centred");
    EXPECT_EQ(describe_with_kerf(p), describe(p) + ", kerf 0.15 mm");
    EXPECT_EQ(describe_with_kerf({}), describe({}));
    // The wallet's sizes, each when it differs from the design's, and so on the sheets, under
    // the tools' line: a set of the design's sizes given again has none.
    parameters holder = wallets[0];
    EXPECT_EQ(describe(holder), "pitch 3.38 mm, hole diameter 1.2 mm, leather thickness 0.8 mm, paper a5, length 100 mm, "
                                "height 60 mm, 3 layers, corner radius 3 mm, band 4 mm, pocket step 8 mm");
    EXPECT_EQ(made_for_line(holder), "pitch 3.38 mm, holes 1.2 mm, leather 0.8 mm, a5");
    EXPECT_EQ(made_for_sizes(holder), "length 100 mm, height 60 mm, 3 layers, corners 3 mm, band 4 mm, pocket step 8 mm");
    parameters one;
    one.layers = 1, one.band = 4.25, one.paper = paper_of_size({420, 297});
    EXPECT_EQ(made_for_sizes(one), "1 layer, band 4.25 mm");
    EXPECT_EQ(describe(one), "pitch 4 mm, hole diameter 2 mm, leather thickness 1 mm, paper 420x297, 1 layer, band 4.25 mm");
    EXPECT_EQ(made_for_sizes(wallet({}, 181.2, 70.98, 5, 4, 5, 12)), "");
    struct row {
        double v;
        const char* text;
    };
    for (const row& r : {row{3.38, "3.38"}, row{0, "0"}, row{0.1 + 0.2, "0.3"}, row{1.23456, "1.2346"}, row{10, "10"},
                         row{-0.00001, "0"}, row{215.9, "215.9"}}) {
        EXPECT_EQ(millimetres(r.v), r.text) << r.v;
    }
}

// The labels under the outline: "Layer N", the tools' line and the sizes' line, each smaller
// and lower than the last, in rooms that meet without overlapping, all above the grid; and
// every character of N layers' labels.
TEST(labels, stack_the_lines_of_what_a_sheet_was_made_for) {
    for (const parameters& p : {parameters{3.38}, wallets[0], wallets[3]}) {
        SCOPED_TRACE(describe(p));
        const size_t lines = (p == parameters{3.38} ? 1 : 2);
        for (int layer = 0; layer < p.layers; ++layer) {
            const auto l = parts<label>(sheet_shapes(layer, p), feature::label);
            ASSERT_EQ(l.size(), 1 + lines);
            EXPECT_EQ(l[0].text, "Layer " + std::to_string(layer));
            EXPECT_EQ(l[1].text, made_for_line(p));
            if (lines == 2) EXPECT_EQ(l[2].text, made_for_sizes(p));
            for (size_t i = 1; i < l.size(); ++i) {
                EXPECT_EQ(l[i].origin.X, 10);
                EXPECT_GT(l[i].origin.Y, l[i - 1].origin.Y);
                EXPECT_EQ(l[i].room.top, l[i - 1].room.bottom);
                EXPECT_LE(l[i].em, l[i - 1].em);
                EXPECT_LE(l[i].room.top, l[i].origin.Y - l[i].em) << "an em above its baseline";
            }
            EXPECT_LT(l.back().room.bottom, 10 + p.height + 28) << "above the grid";
        }
    }
    EXPECT_EQ(label_characters(), "Layer 01234");
    EXPECT_EQ(label_characters(3), "Layer 012");
    EXPECT_EQ(label_characters(12), "Layer 0123456789");
}

TEST(parameters, equal_only_when_every_value_is) {
    EXPECT_EQ(parameters{}, (parameters{4, 2, 1, a4}));
    EXPECT_NE(parameters{}, parameters{3.38});
    EXPECT_NE(parameters{}, (parameters{4, 1.2}));
    EXPECT_NE(parameters{}, (parameters{4, 2, 1.2}));
    EXPECT_NE(parameters{}, (parameters{4, 2, 1, letter}));
    EXPECT_NE(parameters{}, (parameters{4, 2, 1, paper{"a4", {210, 298}}}));
    EXPECT_NE(parameters{}, (parameters{4, 2, 1, a4, pitch_fit::exact}));
    EXPECT_NE(parameters{}, (parameters{4, 2, 1, a4, pitch_fit::spread, 0.1}));
    EXPECT_NE(parameters{}, (parameters{4, 2, 1, a4, pitch_fit::spread, 0, true}));
    for (quantity q : {quantity::length, quantity::height, quantity::layers, quantity::corner_radius, quantity::band,
                       quantity::pocket_step}) {
        parameters p;
        set_value(q, p, value_of(q, p) + 1);
        EXPECT_NE(parameters{}, p) << int(q);
        EXPECT_FALSE(drawn_as_designed(p)) << int(q);
    }
}

// The kerf alone leaves the drawing as the design draws it.
TEST(parameters, drawn_as_designed_whatever_the_kerf) {
    EXPECT_TRUE(drawn_as_designed({}));
    EXPECT_TRUE(drawn_as_designed({4, 2, 1, a4, pitch_fit::spread, 0.3}));
    EXPECT_FALSE(drawn_as_designed({4, 2, 1, a4, pitch_fit::exact}));
    EXPECT_FALSE(drawn_as_designed({4, 2, 1, a4, pitch_fit::spread, 0, true}));
    EXPECT_FALSE(drawn_as_designed({3.38, 2, 1, a4, pitch_fit::spread, 0.3}));
}

}  // namespace
