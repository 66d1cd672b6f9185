// draw_text_anchored: the loaded TrueType face, or the built-in bitmap face without one.
#include "geometry/flatten.hpp"
#include "raster/canvas.hpp"
#include "raster/ink.hpp"
#include "text/layout.hpp"

namespace raster {

namespace {

// A glyph whose outline flattens to more points than this is not drawn: it bounds the
// memory a hostile font can claim, far above what any real glyph at label size needs.
constexpr size_t max_glyph_points = size_t(1) << 20;

}  // namespace

void canvas::draw_text_anchored(std::string_view text, double x, double y, double ax, double ay) {
    if (face_) {
        draw_truetype_text(text, x, y, ax, ay);
    } else {
        draw_bitmap_text(text, x, y, ax, ay);
    }
}

void canvas::draw_truetype_text(std::string_view text, double x, double y, double ax, double ay) {
    geometry::box clip{0, 0, double(page_.width()), double(page_.height())};
    ink sink(page_, color_, quantisation::glyphs);
    for (const text::placed_glyph& g : text::layout_truetype(*face_, text, x, y, ax, ay)) {
        std::vector<std::vector<point>> polygons;
        size_t points = 0;
        for (const geometry::quad_contour& contour : g.contours) {
            geometry::append_contour(polygons.emplace_back(), contour, clip);
            points += polygons.back().size();
            if (points > max_glyph_points) break;
        }
        if (points <= max_glyph_points) rasterizer_.fill(polygons, sink);
    }
}

void canvas::draw_bitmap_text(std::string_view text, double x, double y, double ax, double ay) {
    namespace bf = text::bitmap_face;
    ink sink(page_, color_, quantisation::strokes);
    for (const text::placed_cell& c : text::layout_bitmap(text, x, y, ax, ay)) {
        for (int row = 0; row < bf::cell_height; ++row) {
            int64_t py = c.top + row;
            if (py < 0 || py >= page_.height()) continue;
            for (int col = 0; col < bf::cell_width; ++col) {
                int64_t px = c.left + col;
                if (!((*c.cell)[row] & (0x20 >> col)) || px < 0 || px >= page_.width()) continue;
                sink.cover(int(py), int(px), 1, 1.0);
            }
        }
    }
}

}  // namespace raster
