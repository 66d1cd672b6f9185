// TrueType text against an independent rendering of its rules: FreeType gives the outlines
// in font units, the advances and the `kern` pairs, and everything after that is done here
// again: the pen, the quarter-pixel placement, the 1/64 rounding, the exact area of each
// pixel inside the outline, and 255 - a over white, over the whole page.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "raster/canvas.hpp"
#include "text/truetype_face.hpp"
#include "coverage_reference.hpp"

namespace {

using pt = reference::vertex;
using polygon = std::vector<pt>;

// v * 240 * 64 / unitsPerEm to the nearest integer, halves away from zero.
long scaled(long v, long upem) {
    long n = std::labs(v) * 15360, q = (2 * n + upem) / (2 * upem);
    return v < 0 ? -q : q;
}

// The glyph's contours on the page, each curve cut into chords within 0.0005 px of it.
std::vector<polygon> glyph_polygons(FT_Face face, char c, double origin_x, double origin_y, long shift) {
    EXPECT_EQ(FT_Load_Char(face, FT_ULong(c), FT_LOAD_NO_SCALE), 0);
    const FT_Outline& o = face->glyph->outline;
    std::vector<polygon> out;
    int start = 0;
    for (int k = 0; k < o.n_contours; ++k) {
        int end = o.contours[k];
        // The contour's points with the on-curve midpoints between consecutive off-curve ones.
        std::vector<std::pair<pt, bool>> raw, pts;
        for (int i = start; i <= end; ++i) {
            raw.push_back({{origin_x + double(scaled(o.points[i].x, face->units_per_EM) + shift) / 64,
                            origin_y - double(scaled(o.points[i].y, face->units_per_EM)) / 64},
                           FT_CURVE_TAG(o.tags[i]) == FT_CURVE_TAG_ON});
        }
        for (size_t i = 0; i < raw.size(); ++i) {
            auto [p, on] = raw[i];
            auto [q, next_on] = raw[(i + 1) % raw.size()];
            pts.push_back({p, on});
            if (!on && !next_on) pts.push_back({{(p.x + q.x) / 2, (p.y + q.y) / 2}, true});
        }
        size_t first = 0;
        while (!pts[first].second) ++first;
        std::rotate(pts.begin(), pts.begin() + long(first), pts.end());
        polygon poly = {pts[0].first};
        for (size_t i = 1; i <= pts.size(); ++i) {
            pt p = pts[i % pts.size()].first;
            if (pts[i % pts.size()].second) {
                poly.push_back(p);
                continue;
            }
            pt from = poly.back(), to = pts[(i + 1) % pts.size()].first;
            double ddx = from.x - 2 * p.x + to.x, ddy = from.y - 2 * p.y + to.y;
            int n = std::max(1, int(std::ceil(std::sqrt(std::hypot(ddx, ddy) / 4 / 0.0005))));
            for (int s = 1; s <= n; ++s) {
                double t = double(s) / n, u = 1 - t;
                poly.push_back({u * u * from.x + 2 * u * t * p.x + t * t * to.x, u * u * from.y + 2 * u * t * p.y + t * t * to.y});
            }
            ++i;  // the curve's end point is taken
        }
        out.push_back(poly);
        start = end + 1;
    }
    return out;
}

// A font, a text and its anchor. Iosevka is monospaced with whole-pixel advances at this
// size; DejaVu Sans has fractional advances and kerning pairs, which the quarter-pixel
// placement and the unsnapped kerning must carry.
struct label_case {
    const char* name;
    std::string font;
    const char* text;
    double x, y;
};

void PrintTo(const label_case& c, std::ostream* os) { *os << c.name; }

class label_reference : public testing::TestWithParam<label_case> {};

// The glyph's 8-bit coverage a of each pixel it reaches, composited over `grey` as black ink
// of that alpha: white becomes 255 - a, and where glyphs overlap a grey v becomes
// v (255 - a) / 255, rounded.
void ink_glyph(const std::vector<polygon>& polys, int width, int height, std::vector<int>& grey) {
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (const auto& poly : polys) {
        for (pt p : poly) x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    for (int y = std::max(0, int(std::floor(y0))); y <= std::min(height - 1, int(y1)); ++y) {
        // The edges reaching this row, to tell pixels that no edge crosses (wholly in or
        // out, by the winding at their centre) from those that need clipping.
        std::vector<std::pair<pt, pt>> row_edges;
        for (const auto& poly : polys) {
            for (size_t i = 0; i < poly.size(); ++i) {
                pt a = poly[i], b = poly[(i + 1) % poly.size()];
                if (std::max(a.y, b.y) >= y && std::min(a.y, b.y) <= y + 1) row_edges.push_back({a, b});
            }
        }
        for (int x = std::max(0, int(std::floor(x0))); x <= std::min(width - 1, int(x1)); ++x) {
            bool crossed = false;
            int winding = 0;
            for (auto [a, b] : row_edges) {
                crossed |= std::max(a.x, b.x) >= x && std::min(a.x, b.x) <= x + 1;
                double cy = y + 0.5;
                if ((a.y <= cy) != (b.y <= cy) && a.x + (cy - a.y) * (b.x - a.x) / (b.y - a.y) > x + 0.5) {
                    winding += a.y < b.y ? 1 : -1;
                }
            }
            double area = winding != 0 ? 1 : 0;
            if (crossed) {
                area = 0;
                for (const auto& poly : polys) area += reference::polygon_pixel_area(poly, x, y);
            }
            int a = std::min(255, int(256 * std::min(1.0, std::abs(area))));
            int& v = grey[size_t(y) * size_t(width) + size_t(x)];
            v = (v * (255 - a) + 127) / 255;
        }
    }
}

TEST_P(label_reference, every_pixel_is_within_one_grey_level) {
    const label_case& c = GetParam();
    if (access(c.font.c_str(), R_OK) != 0) GTEST_SKIP() << c.font << " is not installed";
    constexpr int width = 2400, height = 2800;
    raster::canvas dc = raster::new_canvas(width, height);
    dc.set_color(255, 255, 255, 255);
    dc.clear();
    dc.set_color(0, 0, 0, 255);
    text::loaded_face loaded = text::load_font_face(c.font, 240);
    ASSERT_TRUE(loaded.face) << loaded.status.message();
    dc.draw_text_anchored(loaded.face.get(), c.text, c.x, c.y, 0, 0);

    FT_Library lib;
    FT_Init_FreeType(&lib);
    FT_Face face;
    ASSERT_EQ(FT_New_Face(lib, c.font.c_str(), 0, &face), 0);
    std::vector<int> grey(size_t(width) * height, 255);
    auto pen_x = long(c.x * 64), pen_y = long(c.y * 64);  // the anchor in 1/64 px, truncated
    FT_UInt previous = 0;
    for (char ch : std::string(c.text)) {
        FT_UInt index = FT_Get_Char_Index(face, FT_ULong(ch));
        if (previous != 0) {
            FT_Vector kern{};
            ASSERT_EQ(FT_Get_Kerning(face, previous, index, FT_KERNING_UNSCALED, &kern), 0);
            pen_x += scaled(kern.x, face->units_per_EM);
        }
        previous = index;
        long gx = (pen_x + 8) / 16 * 16, gy = (pen_y + 32) / 64 * 64;  // positive here: plain division floors
        ink_glyph(glyph_polygons(face, ch, double(gx / 64), double(gy / 64), gx % 64), width, height, grey);
        pen_x += scaled(face->glyph->metrics.horiAdvance, face->units_per_EM);
    }
    FT_Done_FreeType(lib);

    int mismatches = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            int got = dc.pixels().row(y)[4 * x], want = grey[size_t(y) * width + size_t(x)];
            if (std::abs(got - want) > 1 && ++mismatches <= 10) {
                ADD_FAILURE() << "pixel " << x << "," << y << ": " << got << ", reference " << want;
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

const std::string dejavu_sans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

INSTANTIATE_TEST_SUITE_P(
    fonts, label_reference,
    testing::Values(label_case{"iosevka_label", std::string(SOURCE_DIR) + "/assets/iosevka-heavy.ttf", "Layer 0", 300, 2729.4},
                    label_case{"dejavu_sans_label", dejavu_sans, "Layer 0", 300, 2729.4},
                    // AV, VA, AT, To, Wa and Ty are kerned pairs; the anchor lies off the quarter pixels.
                    label_case{"dejavu_sans_kerned_pairs", dejavu_sans, "AVATo Way Ty", 301.3, 2729.9}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
