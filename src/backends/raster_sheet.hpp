// The raster backend: a sheet drawn onto a page of its paper at `scale` pixels per
// millimetre, white paper and black ink, each shape its own path and its own stroke.
#pragma once

#include "backends/drawing.hpp"
#include "raster/canvas.hpp"

namespace backends {

// A fresh white page, the paper's size in millimetres times the scale rounded to whole
// pixels, with the drawing on it. Every pixel coordinate is the millimetre expression times
// the scale, evaluated at the drawing call. Throws std::bad_alloc when the page cannot be had.
raster::canvas draw_raster_sheet(const drawing& d, double scale = design::scale);

}  // namespace backends
