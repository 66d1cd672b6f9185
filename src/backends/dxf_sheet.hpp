// A layer's cut file as ASCII DXF R12 (AC1009), the form CAD, CAM and laser software read
// most widely, with one layer per operation (see cut_operations.hpp).
//
// The file records, in a comment before its sections, the program, the sheet's label and what
// it was made for (the values in effect, the kerf with them). HEADER sets $INSUNITS 4
// (millimetres) and $MEASUREMENT 1 (metric), since DXF has no units of its own; TABLES holds
// the CONTINUOUS line type and the layers CUT, SCORE and ENGRAVE in their colours; ENTITIES
// holds the steps given, in cut order (cut_operations.hpp: the cut ones offset by half the
// kerf; the label's contours in engraving_order), each entity on its operation's layer and in
// its colour as well (for software that reads entity colours only):
// - a circle is one CIRCLE, so that a laser cuts it in one motion;
// - lines, the outline's four edges and the divider's pieces are LINEs; the outline's corners
//   and the divider's arcs are ARCs, which DXF draws counter-clockwise from start to end
//   angle, in degrees;
// - each contour of the label's glyphs (or each run of a built-in cell's set pixels) is one
//   closed POLYLINE, its curves flattened within `glyph_tolerance`.
// DXF's y axis points up: the origin is the page's bottom-left corner, so that the sheet
// stands upright in CAD. There are no blocks and no transforms. Coordinates are written in
// full precision (the shortest decimal that reads back to the same double).
//
// LIMITATIONS
// - Only the shapes' paths are written: the stroke width and round caps of the sheets are
//   lost, as a cutter needs the centre line.
// - An arc of a whole turn or more is written as a CIRCLE.
// - Coordinates are written as they are: a non-finite one makes an invalid file.
// - Every glyph of the drawing's label is written as it is: a sheet's label is bounded in
//   its points and reach before any output draws it (text/label.hpp).
#pragma once

#include <string>

#include "backends/cut_operations.hpp"
#include "backends/drawing.hpp"

namespace backends {

using design::glyph_tolerance;

// The DXF document of a drawing, its shapes as the cut steps give them (cut_order of the
// drawing's shapes); `made_for`, the values it was made for, goes into its comment.
std::string dxf_sheet(const drawing& d, const std::vector<cut_step>& steps, const std::string& made_for);

}  // namespace backends
