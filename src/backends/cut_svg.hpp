// A layer's cut file as SVG in the form laser and cutting-plotter software imports without
// surprises: one operation per colour (see cut_operations.hpp), and nothing but paths.
//
// The document is the paper's width and height in mm with a viewBox of the same numbers, so
// one user unit is one millimetre. Under the root, after a <desc> of what it was made for when
// there is a description (the values in effect when it is offset for a kerf), there is one
// <g id="..."> per operation ("engrave", "score", "cut"), with no attribute but its id,
// holding the steps given in cut order (cut_operations.hpp: the cut ones offset by half the
// kerf); every element in
// them is a <path> with its own fill and stroke attributes, since some importers read no
// inherited style:
// - a stroked shape is one path, fill="none", stroked in its operation's colour as a hairline
//   of `hairline` mm (0.001 in), which cutter software takes as a line to follow;
// - each inked glyph of the label (or built-in cell) is one path filled black by the non-zero
//   rule, its contours as the drawing's label has them, with stroke="none".
// Path data has M, L, C and Z only: circles and arcs become cubic Beziers within
// geometry::cubic_arc_error of their radius, glyph quadratics the cubics that trace them
// exactly. Numbers are rounded to 4 decimals (0.1 um), without trailing zeros, so that the
// noise of double arithmetic never shows (98.99999999999999 is written 99).
//
// LIMITATIONS
// - Rounding moves a point by up to 0.00007 mm, which with the arcs' cubics keeps every
//   shape within 0.001 mm of the design's.
// - Coordinates are written as they are: a non-finite one makes an invalid document.
// - Every glyph of the drawing's label is written as it is: a sheet's label is bounded in
//   its points and reach before any output draws it (text/label.hpp).
#pragma once

#include <string>

#include "backends/cut_operations.hpp"
#include "backends/drawing.hpp"

namespace backends {

inline constexpr double hairline = 0.0254;  // mm

// The cut SVG document of a drawing, its shapes as the cut steps give them (cut_order of the
// drawing's shapes), and a <desc> of `description` when it is not empty.
std::string cut_svg(const drawing& d, const std::vector<cut_step>& steps, const std::string& description = "");

}  // namespace backends
