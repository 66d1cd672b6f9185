// The TrueType label against an independent rendering of its rules: FreeType gives the
// outlines in font units and the advances, and everything after that is done here again:
// the pen, the quarter-pixel placement, the 1/64 rounding, the exact area of each pixel
// inside the outline, and 255 - a over white.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "raster/canvas.hpp"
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

TEST(label_reference, every_label_pixel_is_within_one_grey_level) {
    const std::string font = std::string(SOURCE_DIR) + "/assets/iosevka-heavy.ttf";
    raster::canvas dc = raster::new_canvas(2400, 2800);
    dc.set_color(255, 255, 255, 255);
    dc.clear();
    dc.set_color(0, 0, 0, 255);
    std::string reason;
    ASSERT_TRUE(dc.load_font_face(font, 240, reason)) << reason;
    dc.draw_text_anchored("Layer 0", 300, 2729.4, 0, 0);

    FT_Library lib;
    FT_Init_FreeType(&lib);
    FT_Face face;
    ASSERT_EQ(FT_New_Face(lib, font.c_str(), 0, &face), 0);
    long pen_x = 19200, pen_y = 174681;  // the anchor (300, 2729.4) in 1/64 px, truncated
    int mismatches = 0;
    for (char c : std::string("Layer 0")) {
        long gx = (pen_x + 8) / 16 * 16, gy = (pen_y + 32) / 64 * 64;  // positive here: plain division floors
        auto polys = glyph_polygons(face, c, double(gx / 64), double(gy / 64), gx % 64);
        double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
        for (const auto& poly : polys) {
            for (pt p : poly) x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        }
        for (int y = int(std::floor(y0)); y <= int(y1); ++y) {
            // The edges reaching this row, to tell pixels that no edge crosses (wholly in or
            // out, by the winding at their centre) from those that need clipping.
            std::vector<std::pair<pt, pt>> row_edges;
            for (const auto& poly : polys) {
                for (size_t i = 0; i < poly.size(); ++i) {
                    pt a = poly[i], b = poly[(i + 1) % poly.size()];
                    if (std::max(a.y, b.y) >= y && std::min(a.y, b.y) <= y + 1) row_edges.push_back({a, b});
                }
            }
            for (int x = int(std::floor(x0)); x <= int(x1); ++x) {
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
                int got = dc.pixels().row(y)[4 * x];
                if (std::abs(got - (255 - a)) > 1 && ++mismatches <= 10) {
                    ADD_FAILURE() << "'" << c << "' pixel " << x << "," << y << ": " << got << ", reference " << 255 - a;
                }
            }
        }
        pen_x += scaled(face->glyph->metrics.horiAdvance, face->units_per_EM);
    }
    FT_Done_FreeType(lib);
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
