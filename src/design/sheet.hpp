// One layer's stencil sheet: an A4 page at 30 px/mm with every feature drawn.
#pragma once

#include <string>

#include "canvas/canvas.hpp"

namespace design {

inline constexpr const char* font_path = "assets/iosevka-heavy.ttf";
inline constexpr double font_size = 240;  // points at 72 dpi: an em of 240 px

struct sheet {
    canvas::canvas dc;
    std::string font_error;  // why the label font was not loaded; empty when it was
};

// A white page with black ink, the label font loaded, and the layer's features drawn.
// Throws std::bad_alloc when the page raster cannot be had.
sheet draw_sheet(int layer);

// "out-0000.png" to "out-0004.png".
std::string sheet_file_name(int layer);

}  // namespace design
