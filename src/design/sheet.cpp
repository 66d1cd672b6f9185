/*
 * Draws one layer's sheet as pixels: the canvas gets its white ground, ink, font and line width
 * first, and the features are then drawn one over another with that state.
 */
#include "design/sheet.hpp"

#include <cmath>
#include <cstdio>

#include "design/features.hpp"

namespace design {

sheet draw_sheet(int layer) {
    // Rounded, as int() alone would lose a pixel to a product just under a whole number.
    sheet s{canvas::new_canvas(int(std::lround(a4_dimensions.X * scale)), int(std::lround(a4_dimensions.Y * scale))), {}};
    canvas::canvas& dc = s.dc;
    dc.set_color(255, 255, 255, 255);
    dc.clear();
    dc.set_color(0, 0, 0, 255);
    dc.load_font_face(font_path, font_size, s.font_error);
    dc.set_line_width(line_width);
    draw_features(dc, layer);
    return s;
}

void draw_features(canvas::canvas& dc, int layer) {
    layer_dimensions d = dimensions_of(layer);
    draw_outline(dc, d);
    draw_stitching_holes(dc, layer, d);
    draw_guide_lines(dc, layer, d);
    draw_divider_line(dc, layer, d);
    draw_label(dc, layer, d);
    draw_reference_grid(dc);
}

std::string sheet_file_name(int layer) {
    // Any int fits: at most 11 characters, 8 around them and the terminator make 20.
    char name[32];
    std::snprintf(name, sizeof name, "out-%04d.png", layer);
    return name;
}

}  // namespace design
