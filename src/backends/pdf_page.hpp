// The vector PDF backend: a layer's shapes as the operators of a PDF page's content stream,
// drawing what the raster backend draws.
//
// The page's one transformation ("k 0 0 -k 0 H cm", k = 72 / 25.4 points per millimetre, H
// the page height in points) puts the origin at the top-left corner with y down, so every
// coordinate is the design's own millimetres, written to four decimals (0.1 micrometre).
// The ink is DeviceGray black; strokes are design::line_width wide with round caps and
// joins. Every stroked shape is one path painted by its own S: lines, closed rectangles
// and rounded rectangles, and circles and arcs as cubic Beziers (geometry::cubics_of).
// The label is the drawing's laid-out label, each inked glyph one path filled by the non-zero
// rule (f): its contours with their quadratics raised to cubics, or the built-in face's pixel
// runs. No fonts, no images.
//
// Each run of one feature's shapes is marked as optional content of that feature's group,
// "/OC /ocN BDC ... EMC", N the group's index in pdf_group_names().
//
// LIMITATIONS
// - Coordinates are rounded to 0.0001 mm; a non-finite one makes an invalid page.
#pragma once

#include <string>
#include <vector>

#include "backends/drawing.hpp"

namespace backends {

// The optional content groups of a sheet, indexed by design::feature: "Outline",
// "Stitching holes", "Guide lines", "Divider", "Label", "Reference grid".
const std::vector<std::string>& pdf_group_names();

// The content stream of a page of the drawing's paper.
std::string pdf_page_content(const drawing& d);

// Millimetres to points.
inline constexpr double points_per_mm = 72 / 25.4;

}  // namespace backends
