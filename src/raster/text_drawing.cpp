// draw_text: the glyph outlines of laid-out text, or the built-in face's cells, as fills.
#include "geometry/flatten.hpp"
#include "raster/canvas.hpp"

namespace raster {

namespace {

// A glyph whose outline flattens to more points than this is not drawn: it bounds the
// memory a hostile font can claim, far above what any real glyph at label size needs.
constexpr size_t max_glyph_points = size_t(1) << 20;

geometry::point scaled(geometry::point p, double k) { return {p.x * k, p.y * k}; }

geometry::quad_contour scaled(const geometry::quad_contour& c, double k) {
    geometry::quad_contour out{scaled(c.start, k), c.segments};
    for (geometry::quad_segment& s : out.segments) s.control = scaled(s.control, k), s.to = scaled(s.to, k);
    return out;
}

}  // namespace

void canvas::draw_text(const text::laid_out_text& t, double pixels_per_unit) {
    geometry::box clip{0, 0, double(page_.width()), double(page_.height())};
    for (const text::placed_glyph& g : t.glyphs) {
        std::vector<std::vector<point>> polygons;
        size_t points = 0;
        for (const geometry::quad_contour& contour : g.contours) {
            geometry::append_contour(polygons.emplace_back(), scaled(contour, pixels_per_unit), clip);
            points += polygons.back().size();
            if (points > max_glyph_points) break;
        }
        if (points <= max_glyph_points) page_.add(polygons, color_, quantisation::glyphs);
    }
    // Each set pixel of a cell becomes a square, covered wholly at one pixel a unit.
    namespace bf = text::bitmap_face;
    std::vector<std::vector<point>> squares;
    for (const text::placed_cell& c : t.cells) {
        const double side = pixels_per_unit * c.scale;
        for (int row = 0; row < bf::cell_height; ++row) {
            for (int col = 0; col < bf::cell_width; ++col) {
                if (!bf::is_set(*c.cell, row, col)) continue;
                double left = double(c.left + col * c.scale) * pixels_per_unit, top = double(c.top + row * c.scale) * pixels_per_unit;
                squares.push_back({{left, top}, {left + side, top}, {left + side, top + side}, {left, top + side}});
            }
        }
    }
    page_.add(squares, color_, quantisation::strokes);
}

void canvas::draw_text_anchored(const text::truetype_face* face, std::string_view text, double x, double y, double ax,
                                double ay) {
    draw_text(text::lay_out(face, text, x, y, ax, ay));
}

}  // namespace raster
