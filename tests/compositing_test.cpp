// Clearing and compositing through the canvas: pixel bytes against the source-over rule on
// premultiplied pixels, worked out here in floating point, and against the exact integer
// rule composite.hpp states, worked out here from its statement.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "raster/canvas.hpp"
#include "raster/composite.hpp"

namespace {

using rgba = std::array<int, 4>;

rgba pixel(const raster::canvas& dc, int x, int y) {
    const uint8_t* p = dc.pixels().row(y) + 4 * x;
    return {p[0], p[1], p[2], p[3]};
}

rgba premultiplied(rgba c) { return {c[0] * c[3] / 255, c[1] * c[3] / 255, c[2] * c[3] / 255, c[3]}; }

// The integer rule of composite.hpp, worked out here in 64 bits from its statement: stroke
// coverage to the nearest 4096th (a half rounds up), capped at 4095, as a12; a16 = 16 a12 +
// floor(a12 / 256); a channel v under ink of premultiplied channel s and alpha becomes
// floor((v (65535 - k) + 256 s a16 / 257) / 65280), with k = floor(a16 alpha / 255).
int64_t rule_a16(double coverage) {
    int64_t a12 = std::min<int64_t>(4095, std::llround(coverage * 4096));
    return 16 * a12 + a12 / 256;
}

int rule_channel(int64_t v, int64_t s, int64_t alpha, int64_t a16) {
    int64_t k = a16 * alpha / 255;
    return int((v * (65535 - k) * 257 + 256 * s * a16) / (257 * 65280));
}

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
        EXPECT_EQ(got[k], rule_channel(under[k], source[k], c.ink[3], rule_a16(c.coverage))) << "channel " << k;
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
                    blend_case{"translucent_ink_on_translucent_paper", rgba{90, 180, 30, 100}, {250, 10, 120, 200}, 0.5},
                    // Between two 4096ths, where rounding the coverage and truncating it part.
                    blend_case{"black_on_white_just_under_a_quarter", rgba{255, 255, 255, 255}, {0, 0, 0, 255},
                               1023.7 / 4096},
                    blend_case{"black_on_white_just_under_three_quarters", rgba{255, 255, 255, 255}, {0, 0, 0, 255},
                               3071.75 / 4096},
                    blend_case{"teal_on_cream_three_tenths", rgba{250, 240, 200, 255}, {0, 128, 128, 255}, 0.3},
                    blend_case{"translucent_violet_on_grey_a_tenth", rgba{128, 128, 128, 255}, {120, 40, 200, 150}, 0.1}),
    [](const auto& info) { return std::string(info.param.name); });

// Stroke coverage to the nearest 4096th, capped at 4095, widened as a16 = 16 a12 +
// floor(a12 / 256); opaque black then takes a channel v to floor(v (65535 - a16) / 65280).
// The a16 and the grey over white of each row are worked out by hand from that rule; the
// rows between two 4096ths tell rounding from truncation.
struct widening_case {
    double coverage;
    uint32_t a16;
    int grey;  // a white pixel inked at this coverage
};

TEST(coverage_widening, widens_stroke_coverage_and_blends_black_at_the_documented_corners) {
    const raster::premultiplied black(raster::color{0, 0, 0, 255});
    for (auto [coverage, a16, grey] : {widening_case{0, 0, 255},
                                       widening_case{1 / 4096.0, 16, 255},
                                       widening_case{255 / 4096.0, 4080, 240},
                                       widening_case{256 / 4096.0, 4097, 239},
                                       widening_case{0.25, 16388, 191},
                                       widening_case{0.5, 32776, 127},
                                       widening_case{0.75, 49164, 63},
                                       widening_case{0.1, 6561, 230},
                                       widening_case{0.3, 19668, 179},
                                       widening_case{100.49 / 4096, 1600, 249},
                                       widening_case{100.5 / 4096, 1616, 249},
                                       widening_case{1023.4 / 4096, 16371, 192},
                                       widening_case{1023.7 / 4096, 16388, 191},
                                       widening_case{3071.75 / 4096, 49164, 63},
                                       widening_case{4094.4 / 4096, 65519, 0},
                                       widening_case{4094.5 / 4096, 65535, 0},
                                       widening_case{4095 / 4096.0, 65535, 0},
                                       widening_case{1, 65535, 0},
                                       widening_case{1.25, 65535, 0}}) {
        SCOPED_TRACE(testing::Message() << "coverage " << coverage);
        ASSERT_EQ(raster::coverage16(coverage), a16);
        if (a16 == 0) continue;  // untouched: the canvas skips it
        raster::blend over(black, a16);
        uint8_t white[4] = {255, 255, 255, 255};
        over(white);
        EXPECT_EQ(int(white[0]), grey);
        EXPECT_EQ(int(white[3]), 255);
        for (uint32_t v = 0; v < 256; ++v) {
            uint8_t px[4] = {uint8_t(v), uint8_t(v), uint8_t(v), 255};
            over(px);
            ASSERT_EQ(px[0], (v * (65535 - a16)) / 65280) << "channel " << v;
        }
    }
}

// Every coverage the two quantisations give, for inks opaque and translucent, over every
// channel value of an opaque and of a translucent pixel: the blend is the rule, exactly.
TEST(coverage_widening, blends_every_coverage_and_channel_value_by_the_rule) {
    std::vector<uint32_t> a16s;
    for (uint32_t a12 = 1; a12 < 4096; ++a12) a16s.push_back(16 * a12 + a12 / 256);
    for (uint32_t a = 1; a < 256; ++a) a16s.push_back(257 * a);
    for (rgba ink : {rgba{0, 0, 0, 255}, rgba{255, 255, 255, 255}, rgba{200, 100, 50, 255}, rgba{255, 0, 0, 254},
                     rgba{0, 0, 255, 128}, rgba{250, 10, 120, 200}, rgba{255, 255, 255, 64}, rgba{17, 34, 51, 1}}) {
        const raster::premultiplied source(raster::color{uint8_t(ink[0]), uint8_t(ink[1]), uint8_t(ink[2]), uint8_t(ink[3])});
        const rgba s = premultiplied(ink);
        for (uint32_t a16 : a16s) {
            raster::blend over(source, a16);
            for (int v = 0; v < 256; ++v) {
                for (rgba under : {rgba{v, v, v, 255}, rgba{v / 2, v / 3, v, v}}) {
                    uint8_t px[4] = {uint8_t(under[0]), uint8_t(under[1]), uint8_t(under[2]), uint8_t(under[3])};
                    over(px);
                    for (int k = 0; k < 4; ++k) {
                        int want = rule_channel(under[k], s[k], ink[3], a16);
                        if (px[k] == want) continue;
                        FAIL() << "ink " << testing::PrintToString(ink) << ", a16 " << a16 << ", pixel "
                               << testing::PrintToString(under) << ": channel " << k << " is " << int(px[k])
                               << ", the rule gives " << want;
                    }
                }
            }
        }
    }
}

// The white pixels kept for the page's fills are the blend's, for every coverage of either
// quantisation, as the ink changes back and forth: a table kept for another ink, or for
// the other quantisation's coverages, gives other pixels.
TEST(white_blends, are_white_blended_for_every_coverage_as_the_ink_changes) {
    const rgba inks[] = {{0, 0, 0, 255}, {200, 100, 50, 255}, {0, 0, 0, 255}, {0, 0, 255, 128}, {17, 34, 51, 1}};
    struct quantisation {
        int shift;
        std::vector<uint32_t> a16s;
    } strokes{4, {}}, glyphs{8, {}};
    for (uint32_t a12 = 1; a12 < 4096; ++a12) strokes.a16s.push_back(16 * a12 + a12 / 256);
    for (uint32_t a = 1; a < 256; ++a) glyphs.a16s.push_back(257 * a);
    for (const quantisation& q : {strokes, glyphs}) {
        raster::white_blends whites(q.shift);
        for (rgba ink : inks) {
            const raster::color c{uint8_t(ink[0]), uint8_t(ink[1]), uint8_t(ink[2]), uint8_t(ink[3])};
            const raster::premultiplied source(c);
            whites.use(c);
            for (int pass = 0; pass < 2; ++pass) {  // blended, then kept
                for (uint32_t a16 : q.a16s) {
                    uint8_t want[4] = {255, 255, 255, 255};
                    raster::blend(source, a16)(want);
                    uint32_t got = whites.of(source, a16);
                    ASSERT_EQ(std::memcmp(&got, want, 4), 0) << "ink " << testing::PrintToString(ink) << ", a16 " << a16;
                }
            }
        }
    }
}

// Glyph coverage comes in 256ths, and over white a pixel of coverage a becomes 255 - a.
TEST(coverage_widening, glyph_coverage_over_white_gives_255_less_the_coverage) {
    const raster::premultiplied black(raster::color{0, 0, 0, 255});
    for (int a = 1; a < 256; ++a) {
        uint8_t px[4] = {255, 255, 255, 255};
        raster::blend(black, raster::coverage16(uint8_t(a)))(px);
        ASSERT_EQ(int(px[0]), 255 - a) << "coverage " << a;
    }
}

}  // namespace
