// The vector backend: a layer's shapes as an SVG drawing for vector editors, drawing what
// the raster backend draws (the cutters' own files are cut_svg.hpp and dxf_sheet.hpp).
//
// The document is the paper's size (210 mm x 297 mm for A4) with a viewBox of the same numbers, so user units are
// millimetres and every coordinate is the design's own value, written locale-independently
// as the shortest text that reads back to the same double.
//
// Each feature's shapes sit in a group of their own, in drawing order: <g id="outline">,
// "holes", "guide-lines", "divider", "label", "grid", so that a user can hide, recolour or
// assign a cut, score or engrave setting per feature. The stroked groups carry the stroke
// (black, design::line_width wide, round caps and joins, no fill) for their elements, one
// element per shape:
// - circle: <circle>; rectangle: <rect>; rounded rectangle: <rect> with rx = ry = radius;
//   line: <line>;
// - arc: <path d="M start A r r 0 large sweep end"/>, its ends from cos and sin as the canvas
//   computes them, sweep 1 when the angle grows (clockwise on the page, SVG's positive
//   direction), 0 when it falls, large 1 when it turns through more than half a circle.
// The label is no <text>, so no viewer needs the font: it is the drawing's laid-out label,
// the raster label's glyphs at the same places, and each inked glyph becomes one <path>
// filled black by the non-zero rule: the glyph's contours with their quadratic segments kept
// as Q, or, in the built-in face, one rectangle per horizontal run of set pixels.
//
// LIMITATIONS
// - SVG shrinks a rounded rectangle's radius to half its width or height where the canvas
//   does not; the outline is far wider and taller than twice its radius.
// - An arc of a whole turn or more has coinciding ends, which an SVG arc command cannot draw,
//   so it draws nothing. The design's arcs are quarter turns.
// - A feature whose shapes are not contiguous in drawing order gets one group per run, with
//   repeated ids; design::sheet_shapes keeps each feature's shapes together.
// - Coordinates are written as they are: a non-finite one makes an invalid document, where
//   the canvas would draw nothing.
// - Every glyph of the drawing's label is written as it is: a sheet's label is bounded in
//   its points and reach before any output draws it (text/label.hpp).
#pragma once

#include <string>

#include "backends/drawing.hpp"

namespace backends {

// The SVG document of a drawing. A `description`, one line of what the sheet was made for,
// goes into a <desc> after the <title>; none when it is empty.
std::string svg_sheet(const drawing& d, const std::string& description = "");

}  // namespace backends
