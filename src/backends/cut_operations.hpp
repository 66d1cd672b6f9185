// What a laser or cutting plotter does with each shape of a sheet, and in which order.
//
// Cutter software maps colours (and, in DXF, layers) to operations, so each operation has one
// colour and one layer name of its own:
// - cut, pure red, DXF colour 1: the outline and the stitching holes;
// - score, pure blue, DXF colour 5: the band guide lines and the divider line with its arcs;
// - engrave, black, DXF colour 7, filled: the label.
// The reference grid checks a print's scale and has nothing to cut: cut files leave it out.
#pragma once

#include <vector>

#include "design/shapes.hpp"
#include "geometry/cubic_path.hpp"
#include "text/label.hpp"

namespace backends {

enum class operation { engrave, score, cut };

struct operation_style {
    const char* id;          // the SVG group's id: "engrave", "score", "cut"
    const char* dxf_layer;   // "ENGRAVE", "SCORE", "CUT"
    const char* rgb;         // "#000000", "#0000FF", "#FF0000"
    int dxf_colour;          // AutoCAD colour index: 7, 5, 1
};

const operation_style& style_of(operation op);

struct cut_step {
    backends::operation operation;
    design::shape shape;  // as the machine is to follow it, from its start
    size_t index;         // the shape's index among the shapes given
};

// The shapes a cut file carries, in the order the machine is to meet them: the label
// engraved, then the guide and divider lines scored, then the holes cut, and the outline
// last, so that the piece never moves before its inner features are done.
//
// Within each of these four the shapes come in a short tour of the head (cut_tour.hpp) from
// where the last one ended (the page's top-left corner at first), a line or an arc turned
// round where that is shorter. The travel is the straight way from a shape's end to the next
// one's start: a circle starts and ends at its point at angle 0, the outline at the end of
// its top left corner, the label at its origin.
//
// The cut shapes are offset by half the kerf, so that the parts come out at the drawn size:
// the outline, with its corner arcs, grows outward and each hole's radius shrinks by kerf / 2
// (a kerf below the holes' diameter, design::largest_kerf); scored and engraved shapes stay.
std::vector<cut_step> cut_order(const std::vector<design::shape>& shapes, double kerf = 0);

// The contours of a label's inked glyphs (text::label_glyph's outline) one by one, for a file that engraves
// each on its own, such as the DXF's polylines: each met and left at its start, in
// nearest-neighbour order from the page's top-left corner, where the engraving begins. (The
// cut SVG fills each glyph as one path, and the glyphs of a line of text come in order.)
std::vector<geometry::cubic_subpath> engraving_order(const std::vector<text::label_glyph>& glyphs);

}  // namespace backends
