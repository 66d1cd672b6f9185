// draw_text_anchored: the loaded TrueType face, or the built-in bitmap face without one.
#include "geometry/flatten.hpp"
#include "raster/canvas.hpp"
#include "text/layout.hpp"
#include "text/truetype_face.hpp"

namespace raster {

namespace {

// A glyph whose outline flattens to more points than this is not drawn: it bounds the
// memory a hostile font can claim, far above what any real glyph at label size needs.
constexpr size_t max_glyph_points = size_t(1) << 20;

}  // namespace

void canvas::draw_text_anchored(std::string_view text, double x, double y, double ax, double ay) {
    if (face_) {
        try {
            draw_truetype_text(text, x, y, ax, ay);
            return;
        } catch (const text::unreadable_font& e) {
            // Thrown by the layout, before any of the text's glyphs reached the page.
            font_error_ = e.what();
            face_.reset();
        }
    }
    draw_bitmap_text(text, x, y, ax, ay);
}

void canvas::draw_truetype_text(std::string_view text, double x, double y, double ax, double ay) {
    geometry::box clip{0, 0, double(page_.width()), double(page_.height())};
    for (const text::placed_glyph& g : text::layout_truetype(*face_, text, x, y, ax, ay)) {
        std::vector<std::vector<point>> polygons;
        size_t points = 0;
        for (const geometry::quad_contour& contour : g.contours) {
            geometry::append_contour(polygons.emplace_back(), contour, clip);
            points += polygons.back().size();
            if (points > max_glyph_points) break;
        }
        if (points <= max_glyph_points) page_.add(polygons, color_, quantisation::glyphs);
    }
}

// Each set pixel of a cell becomes a unit square, covered wholly.
void canvas::draw_bitmap_text(std::string_view text, double x, double y, double ax, double ay) {
    namespace bf = text::bitmap_face;
    std::vector<std::vector<point>> squares;
    for (const text::placed_cell& c : text::layout_bitmap(text, x, y, ax, ay)) {
        for (int row = 0; row < bf::cell_height; ++row) {
            for (int col = 0; col < bf::cell_width; ++col) {
                if (!((*c.cell)[row] & (0x20 >> col))) continue;
                double left = double(c.left + col), top = double(c.top + row);
                squares.push_back({{left, top}, {left + 1, top}, {left + 1, top + 1}, {left, top + 1}});
            }
        }
    }
    page_.add(squares, color_, quantisation::strokes);
}

}  // namespace raster
