// Whole sheets, label aside, against an independent exact-geometry rendering: every feature's
// position is worked out here again from the design's formulas, its stroke region described
// exactly, and the strokes composited in drawing order by the ink rule. Pixels are sampled
// around every feature of every layer.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <tuple>

#include "coverage_reference.hpp"
#include "backends/raster_sheet.hpp"
#include "laid_out.hpp"

namespace {

constexpr double pi = std::numbers::pi;
constexpr double hw = 3.75;

struct feature {
    reference::column_fn region;
    std::function<double(double, double)> distance;  // from a point to the stroked path
    double x0, y0, x1, y1;                           // the path's bounding box
};

feature ring(double cx, double cy, double r) {
    return {reference::difference(reference::disk(cx, cy, r + hw), reference::disk(cx, cy, r - hw)),
            [=](double x, double y) { return std::abs(std::hypot(x - cx, y - cy) - r); }, cx - r, cy - r, cx + r, cy + r};
}

feature segment(double x1, double y1, double x2, double y2) {
    return {reference::capsule(x1, y1, x2, y2, hw),
            [=](double x, double y) { return reference::segment_distance(x1, y1, x2, y2, x, y); }, std::min(x1, x2),
            std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

feature box(double x, double y, double w, double h, double r) {
    auto outer = reference::rounded_box(x - hw, y - hw, x + w + hw, y + h + hw, r + hw);
    auto inner = reference::rounded_box(x + hw, y + hw, x + w - hw, y + h - hw, std::max(0.0, r - hw));
    return {reference::difference(outer, inner),
            [=](double px, double py) { return std::abs(reference::rounded_box_distance(x, y, x + w, y + h, r, px, py)); }, x,
            y, x + w, y + h};
}

// A quarter circle in the quadrant (sx, sy) of its centre, with round caps at its ends.
feature quarter_arc(double cx, double cy, double r, int sx, int sy) {
    double ex = cx + sx * r, ey = cy + sy * r;  // the ends: (ex, cy) and (cx, ey)
    auto band = reference::difference(reference::disk(cx, cy, r + hw), reference::disk(cx, cy, r - hw));
    auto region = reference::unite({reference::quadrant(band, cx, cy, sx, sy), reference::disk(ex, cy, hw), reference::disk(cx, ey, hw)});
    auto distance = [=](double x, double y) {
        if ((x - cx) * sx >= 0 && (y - cy) * sy >= 0) return std::abs(std::hypot(x - cx, y - cy) - r);
        return std::min(std::hypot(x - ex, y - cy), std::hypot(x - cx, y - ey));
    };
    return {region, distance, std::min(cx, ex), std::min(cy, ey), std::max(cx, ex), std::max(cy, ey)};
}

// The tools and leather a sheet is made for.
struct tools {
    const char* name;
    double pitch, hole_diameter, thickness;
};

// The features of a layer in drawing order, straight from the design's formulas (mm x 30):
// the bend radius (4 - layer) x thickness, each half of the bottom row 84 mm and each column
// 60 mm in as many equal intervals as come nearest the pitch.
std::vector<feature> features_of(int layer, const tools& t) {
    const double s = 30, r = (4 - layer) * t.thickness, allowance = r * 2 * pi * 90 / 360;
    const double length = 181.2 + 2 * allowance, h = allowance + 4.1;
    const double cx = 10 + length / 2, rx = 10 + length, bottom = 80.98;
    const int row_n = std::max(1, int(std::lround(84 / t.pitch))), column_n = std::max(1, int(std::lround(60 / t.pitch)));
    const double row_step = 84.0 / row_n, column_step = 60.0 / column_n, hole = t.hole_diameter / 2 * s;
    std::vector<feature> f;
    f.push_back(box(300, 300, length * s, 70.98 * s, 120));
    for (int i = 0; i < 2 * (row_n + 1); ++i) {
        double side = i % 2 ? 1 : -1;
        f.push_back(ring((cx + side * ((i / 2) * row_step + h)) * s, 78.48 * s, hole));
    }
    const int column_holes = 2 * (column_n + 1);
    for (int i = 0; i < column_holes; ++i) {
        f.push_back(ring((i % 2 ? rx - 2.5 : 12.5) * s, (13 + column_step * (i / 2)) * s, hole));
    }
    if (layer >= 1) {
        for (int i = 0; i < column_holes; ++i) f.push_back(ring((cx + (i % 2 ? h : -h)) * s, (13 + column_step * (i / 2)) * s, hole));
    }
    f.push_back(segment(10 * s, 75.98 * s, rx * s, 75.98 * s));
    f.push_back(segment(15 * s, 10 * s, 15 * s, bottom * s));
    f.push_back(segment((rx - 5) * s, 10 * s, (rx - 5) * s, bottom * s));
    if (layer >= 1) {
        for (double x : {cx + h - 2.5, cx - h + 2.5, cx + h + 2.5, cx - h - 2.5}) f.push_back(segment(x * s, 10 * s, x * s, bottom * s));
    }
    if (layer >= 2) {
        double outer = (layer % 2 ? layer : layer - 1) * 12 + 10, centre = (layer % 2 ? layer - 1 : layer) * 12 + 10;
        double e = cx - h - 2.5, g = cx + h + 2.5, d = rx - 5;
        f.push_back(segment(15 * s, outer * s, e * s, centre * s));
        f.push_back(segment(g * s, centre * s, d * s, outer * s));
        f.push_back(segment(10 * s, outer * s, 15 * s, outer * s));
        f.push_back(segment(e * s, centre * s, g * s, centre * s));
        f.push_back(segment(d * s, outer * s, rx * s, outer * s));
        f.push_back(quarter_arc(14 * s, (outer + 4) * s, 120, -1, -1));
        f.push_back(quarter_arc((rx - 4) * s, (outer + 4) * s, 120, 1, -1));
    }
    for (int i = 0; i < 50; ++i) {
        for (int j = 0; j < 4; ++j) f.push_back(box((10 + 2 * i) * s, (108.98 + 2 * j) * s, 60, 60, 0));
    }
    return f;
}

// What the reference composites at pixel (x, y).
int expected(const std::vector<feature>& features, int x, int y) {
    int v = 255;
    double cx = x + 0.5, cy = y + 0.5, reach = hw + 1;
    for (const feature& f : features) {
        if (cx < f.x0 - reach || cx > f.x1 + reach || cy < f.y0 - reach || cy > f.y1 + reach) continue;
        double band = f.distance(cx, cy) - hw;
        if (band > reference::half_diagonal) continue;
        double c = band < -reference::half_diagonal ? 1 : reference::pixel_coverage(f.region, x, y);
        v = reference::inked(v, c);
    }
    return v;
}

class sheet_reference : public testing::TestWithParam<std::tuple<tools, int>> {};

TEST_P(sheet_reference, every_sampled_pixel_is_within_one_grey_level) {
    const auto& [t, layer] = GetParam();
    // No font loaded: the label is the small built-in one, sampled nowhere.
    const design::parameters p{t.pitch, t.hole_diameter, t.thickness};
    const test_support::laid_out_sheet sheet = test_support::laid_out(design::sheet_shapes(layer, p));
    raster::canvas dc = backends::draw_raster_sheet(sheet.drawing());

    auto features = features_of(layer, t);
    std::mt19937 rng{unsigned(layer)};
    int checked = 0, off = 0;
    for (const feature& f : features) {
        // Around long features, sample along them; around small ones, all over their box.
        for (int k = 0; k < 60; ++k) {
            double t = std::uniform_real_distribution<>(0, 1)(rng);
            double px = f.x0 + t * (f.x1 - f.x0) + std::uniform_real_distribution<>(-6, 6)(rng);
            double py = f.y0 + (f.x1 - f.x0 > 200 ? t : std::uniform_real_distribution<>(0, 1)(rng)) * (f.y1 - f.y0) +
                        std::uniform_real_distribution<>(-6, 6)(rng);
            int x = int(std::floor(px)), y = int(std::floor(py));
            if (x < 0 || y < 0 || x >= 6300 || y >= 8910) continue;
            int want = expected(features, x, y), got = dc.pixels().row(y)[4 * x];
            ++checked;
            if (std::abs(want - got) > 1 && ++off <= 10) ADD_FAILURE() << "pixel " << x << "," << y << ": " << got << ", reference " << want;
        }
    }
    EXPECT_EQ(off, 0);
    EXPECT_GT(checked, 15000);
}

// The design's own tools; small holes at a fine pitch on thin leather; 7 stitches per inch
// with fine holes on leather thick enough that layer 0 nears the paper's edge.
INSTANTIATE_TEST_SUITE_P(layers, sheet_reference,
                         testing::Combine(testing::Values(tools{"design", 4, 2, 1}, tools{"fine", 3.38, 1.2, 0.6},
                                                          tools{"seven_spi", 25.4 / 7, 1, 1.2}),
                                          testing::Range(0, 5)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_layer_" +
                                    std::to_string(std::get<1>(info.param));
                         });

}  // namespace
