// Whole sheets as the program draws and writes them: the file decodes to the raster, and
// the pixel rules hold where the features meet the paper.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "backends/raster_sheet.hpp"
#include "coverage_reference.hpp"
#include "io/memory_destination.hpp"
#include "laid_out.hpp"
#include "outputs/sheet_files.hpp"
#include "png_check.hpp"

namespace {

using namespace design;
constexpr double pi = std::numbers::pi;

std::vector<fcoords> hole_centres(int layer) {
    std::vector<fcoords> out;
    for (const shape& s : sheet_shapes(layer)) {
        if (s.feature == feature::holes) out.push_back(std::get<circle>(s.geometry).centre);
    }
    return out;
}

// A whole sheet's PNG, as the sheets' output writes it, decoded by libpng gives back the
// raster's RGB bytes.
TEST(png_sheets, decode_to_the_page_raster) {
    const outputs::sheet s(3, {}, std::string(SOURCE_DIR) + "/assets/iosevka-heavy.ttf");
    ASSERT_EQ(s.label().font.message(), "");
    io::memory_destination files;
    const outputs::format& png = *outputs::format_named("png");
    outputs::png_sheets out(png, {s.parameters(), files, "stencil-sheets 9.9", design::layer_count});
    ASSERT_EQ(out.add(s).message(), "");
    const raster::canvas dc = backends::draw_raster_sheet(s.drawing());
    png_check::image img = png_check::decode(files.files.at("out-0003.png"));
    ASSERT_EQ(img.width, 6300);
    ASSERT_EQ(img.height, 8910);
    for (int y = 0; y < 8910; ++y) {
        const uint8_t* row = dc.pixels().row(y);
        for (int x = 0; x < 6300; ++x) {
            for (int c = 0; c < 3; ++c) ASSERT_EQ(img.rgb[(size_t(y) * 6300 + x) * 3 + c], row[4 * x + c]) << x << "," << y;
            ASSERT_EQ(row[4 * x + 3], 255);
        }
    }
}

// A sheet drawn as the program draws it; without a loaded font its label is the small
// built-in one, away from everything these tests look at.
class rendered_sheet : public testing::Test {
protected:
    static void SetUpTestSuite() {
        for (int layer : {0, 2}) {
            const test_support::laid_out_sheet sheet = test_support::laid_out(sheet_shapes(layer));
            sheets[layer] = std::make_unique<raster::canvas>(backends::draw_raster_sheet(sheet.drawing()));
        }
    }
    static void TearDownTestSuite() {
        for (auto& s : sheets) s.reset();
    }
    static int grey(int layer, int x, int y) { return sheets[layer]->pixels().row(y)[4 * x]; }
    static inline std::unique_ptr<raster::canvas> sheets[3];
};

TEST_F(rendered_sheet, holes_are_white_inside_and_black_on_their_ring) {
    for (fcoords c : hole_centres(2)) {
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
    auto holes = hole_centres(0);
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
