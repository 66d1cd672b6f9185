// The raster backend: a layer's shapes drawn onto a page at 30 px/mm (A4 or the paper given),
// white paper and black ink, with the label font loaded for the sheet.
#pragma once

#include <string>
#include <vector>

#include "design/shapes.hpp"
#include "raster/canvas.hpp"

namespace backends {

inline constexpr double font_size = 240;  // points at 72 dpi: an em of 240 px

struct raster_sheet {
    raster::canvas dc;
    // Why the label font was not loaded, or was dropped for want of a read while the label
    // was drawn; empty when it was used.
    std::string font_error;
};

// A fresh white page of `paper`, its size in millimetres times the scale rounded to whole
// pixels, with black ink and the font at `font_path` loaded (or the built-in face,
// with the reason in font_error), and the shapes drawn in order. The face left in `dc`
// then holds the label's glyphs: the other outputs draw the same label with it without
// reading the font again, and so without a read that could fail. Throws std::bad_alloc when
// the page raster cannot be had.
raster_sheet draw_raster_sheet(const std::vector<design::shape>& shapes, const std::string& font_path,
                               const design::paper& paper = design::a4);

// Each shape as its own path and its own stroke (the label as text), with the context's
// current colour and line width. Every pixel coordinate is the millimetre expression times
// the scale, evaluated at the drawing call.
void draw_shapes(raster::canvas& dc, const std::vector<design::shape>& shapes);

}  // namespace backends
