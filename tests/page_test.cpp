// The page's rows against exact pixel areas: black ink over paper, fill after fill, on a page
// of several bands whose two buffers are reused, read down the page and then up it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "raster/page.hpp"
#include "coverage_reference.hpp"

namespace {

using geometry::point;
using polygon = std::vector<point>;
using fill = std::vector<polygon>;  // one recorded fill

constexpr int width = 300, height = 200;  // bands of rows 0-63, 64-127, 128-191, 192-199
constexpr raster::color black{0, 0, 0, 255};

polygon box(double x0, double y0, double x1, double y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

double coverage(const fill& f, int x, int y) {
    double area = 0;
    for (const polygon& p : f) {
        std::vector<reference::vertex> v;
        for (point q : p) v.push_back({q.x, q.y});
        area += reference::polygon_pixel_area(v, x, y);
    }
    return std::min(1.0, std::abs(area));
}

raster::page page_with(const std::vector<fill>& fills, uint8_t paper) {
    raster::page pg(width, height);
    pg.fill({paper, paper, paper, 255});
    for (const fill& f : fills) pg.add(f, black, raster::quantisation::strokes);
    return pg;
}

// Each pixel's grey level is the ink rule applied fill by fill to its exact coverage, within
// one level; a pixel no fill reaches is the paper exactly.
void expect_rows_match(const raster::page& pg, const std::vector<fill>& fills, uint8_t paper, bool downwards) {
    for (int i = 0; i < height; ++i) {
        int y = downwards ? i : height - 1 - i;
        const uint8_t* row = pg.row(y);
        for (int x = 0; x < width; ++x) {
            int want = paper;
            bool reached = false;
            for (const fill& f : fills) {
                double c = coverage(f, x, y);
                if (c > 1e-9) want = reference::inked(want, c), reached = true;
            }
            const uint8_t* p = row + 4 * x;
            ASSERT_TRUE(p[0] == p[1] && p[1] == p[2] && p[3] == 255) << x << "," << y;
            if (!reached) {
                ASSERT_EQ(p[0], paper) << "pixel " << x << "," << y << " is not the paper";
            } else {
                ASSERT_NEAR(p[0], want, 1) << "pixel " << x << "," << y;
            }
        }
    }
}

struct page_case {
    const char* name;
    std::vector<fill> fills;
};

void PrintTo(const page_case& c, std::ostream* os) { *os << c.name; }

class page_rows : public testing::TestWithParam<page_case> {};

TEST_P(page_rows, match_exact_areas_down_the_page_and_up_it) {
    raster::page pg = page_with(GetParam().fills, 255);
    expect_rows_match(pg, GetParam().fills, 255, true);
    expect_rows_match(pg, GetParam().fills, 255, false);
}

// Read up a fresh page, the last band, shorter than the others, is the first a buffer holds:
// the buffer grows for the next band it holds, and no row of it may keep what it held before.
TEST_P(page_rows, match_exact_areas_read_up_the_page_first) {
    raster::page pg = page_with(GetParam().fills, 255);
    expect_rows_match(pg, GetParam().fills, 255, false);
}

// After the paper changes, rows take the new paper, not the old paper or old ink.
TEST_P(page_rows, match_exact_areas_after_the_paper_changes) {
    raster::page pg = page_with(GetParam().fills, 255);
    for (int y = 0; y < height; ++y) pg.row(y);
    pg.fill({200, 200, 200, 255});
    EXPECT_FALSE(pg.white_background());
    const std::vector<fill> later = {{box(5.5, 70.25, 20.75, 199.5)}};
    for (const fill& f : later) pg.add(f, black, raster::quantisation::strokes);
    expect_rows_match(pg, later, 200, true);
}

// Every pixel that is not the paper lies in a block the page names, on every row.
TEST_P(page_rows, name_the_blocks_of_every_pixel_off_the_paper) {
    raster::page pg = page_with(GetParam().fills, 255);
    ASSERT_TRUE(pg.white_background());
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = pg.row(y);
        const uint64_t* blocks = pg.ink_blocks(y);
        for (int x = 0; x < width; ++x) {
            if (row[4 * x] == 255) continue;
            ASSERT_TRUE(blocks && (blocks[x / 64 / 64] >> (x / 64 % 64) & 1)) << "pixel " << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    fills, page_rows,
    testing::Values(
        page_case{"upright_box_with_fractional_ends", {{box(10.25, 5.5, 40.75, 150.25)}}},
        page_case{"upright_box_on_pixel_and_band_boundaries", {{box(64, 60, 128, 128)}, {box(130, 0, 131, 64)}}},
        page_case{"edges_ending_inside_one_row", {{box(20.2, 30.3, 30.1, 30.7)}, {box(50, 90.4, 80, 91)}}},
        page_case{"slanted_edges", {{{{12.5, 3.2}, {40.7, 3.2}, {60.3, 190.6}, {31.9, 190.6}}}}},
        page_case{"ink_in_other_blocks_in_each_band",
                  {{box(0, 0, 70, 63.5)}, {box(200.5, 64, 290, 127.25)}, {box(100, 128, 150.5, 191)}, {box(250, 192, 300, 200)}}},
        page_case{"past_the_page_sides", {{box(-40, 20.5, 15.25, 180)}, {box(280.5, 10, 350, 120.75)}}},
        page_case{"overlapping_fills_of_different_heights",
                  {{box(30, 10, 90, 170)}, {box(60.5, 40.5, 120.5, 100.5)}, {box(10, 95, 200, 96.5)}}},
        page_case{"hole_wound_backwards",
                  {{box(100, 20, 220, 180), {{140.5, 60.5}, {140.5, 150.5}, {180.5, 150.5}, {180.5, 60.5}}}}},
        page_case{"a_row_of_squares", {{box(10, 66, 12, 68)}, {box(12, 66, 14, 68)}, {box(14, 66, 16, 68)},
                                       {box(10, 68, 12, 70)}, {box(12, 68, 14, 70)}, {box(14, 68, 16, 70)}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The rows between a box's ends repeat the row above, and the page gives them as its buffer
// (the writer's cue to skip them), but for each band's first row, which is rendered anew.
TEST(page, gives_rows_inside_an_upright_box_as_the_buffer_of_the_row_above) {
    raster::page pg = page_with({{box(10.25, 5.5, 40.75, 150.25)}}, 255);
    const uint8_t* above = pg.row(6);
    for (int y = 7; y < 150; ++y) {
        const uint8_t* row = pg.row(y);
        if (y % 64 != 0) EXPECT_EQ(row, above) << "row " << y;
        above = row;
    }
    EXPECT_NE(pg.row(150), pg.row(149));
}

}  // namespace
