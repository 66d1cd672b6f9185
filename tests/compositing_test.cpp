// Clearing and compositing through the canvas: pixel bytes against the source-over rule on
// premultiplied pixels, worked out here in floating point.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>

#include "raster/canvas.hpp"

namespace {

using rgba = std::array<int, 4>;

rgba pixel(const raster::canvas& dc, int x, int y) {
    const uint8_t* p = dc.pixels().row(y) + 4 * x;
    return {p[0], p[1], p[2], p[3]};
}

rgba premultiplied(rgba c) { return {c[0] * c[3] / 255, c[1] * c[3] / 255, c[2] * c[3] / 255, c[3]}; }

TEST(canvas, clear_replaces_every_pixel_even_after_drawing) {
    raster::canvas dc = raster::new_canvas(40, 30);
    EXPECT_EQ(pixel(dc, 2, 1), (rgba{0, 0, 0, 0}));
    dc.set_color(10, 20, 30, 255);
    dc.clear();
    dc.set_color(0, 0, 0, 255);
    dc.set_line_width(7.5);
    dc.rectangle(5, 5, 30, 20);
    dc.stroke();
    ASSERT_EQ(pixel(dc, 5, 5), (rgba{0, 0, 0, 255}));
    dc.set_color(100, 50, 200, 128);
    dc.clear();
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) ASSERT_EQ(pixel(dc, x, y), premultiplied({100, 50, 200, 128})) << x << "," << y;
    }
}

struct blend_case {
    const char* name;
    std::optional<rgba> paper;  // cleared to this first; none leaves the page transparent
    rgba ink;
    double coverage;
};

void PrintTo(const blend_case& c, std::ostream* os) { *os << c.name; }

class compositing : public testing::TestWithParam<blend_case> {};

// A horizontal line at y, 7.5 px wide, covers row 16 by 17 - (y - 3.75) and row 18 wholly.
TEST_P(compositing, follows_source_over_on_premultiplied_pixels) {
    const blend_case& c = GetParam();
    double y = c.coverage == 1 ? 20 : 20.75 - c.coverage;
    int row = c.coverage == 1 ? 18 : 16;
    raster::canvas dc = raster::new_canvas(60, 40);
    if (c.paper) {
        dc.set_color(uint8_t((*c.paper)[0]), uint8_t((*c.paper)[1]), uint8_t((*c.paper)[2]), uint8_t((*c.paper)[3]));
        dc.clear();
    }
    dc.set_color(uint8_t(c.ink[0]), uint8_t(c.ink[1]), uint8_t(c.ink[2]), uint8_t(c.ink[3]));
    dc.set_line_width(7.5);
    dc.line(5, y, 55, y);
    dc.stroke();
    rgba under = premultiplied(c.paper.value_or(rgba{0, 0, 0, 0})), source = premultiplied(c.ink);
    double alpha = c.coverage * c.ink[3] / 255.0;
    rgba got = pixel(dc, 30, row);
    for (int k = 0; k < 4; ++k) {
        double want = source[k] * c.coverage + under[k] * (1 - alpha);
        EXPECT_NEAR(got[k], want, 1.0) << "channel " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(
    table, compositing,
    testing::Values(blend_case{"black_on_white_three_quarters", rgba{255, 255, 255, 255}, {0, 0, 0, 255}, 0.75},
                    blend_case{"red_on_white_half", rgba{255, 255, 255, 255}, {255, 0, 0, 255}, 0.5},
                    blend_case{"translucent_blue_on_white_full", rgba{255, 255, 255, 255}, {0, 0, 255, 128}, 1},
                    blend_case{"green_on_transparent_half", std::nullopt, {0, 200, 0, 255}, 0.5},
                    blend_case{"translucent_white_on_dark_grey", rgba{40, 40, 40, 255}, {255, 255, 255, 64}, 0.75},
                    blend_case{"orange_on_blue_quarter", rgba{10, 20, 250, 255}, {200, 100, 50, 255}, 0.25},
                    blend_case{"translucent_ink_on_translucent_paper", rgba{90, 180, 30, 100}, {250, 10, 120, 200}, 0.5}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
