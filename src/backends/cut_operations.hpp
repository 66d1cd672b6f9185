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
};

// The shapes a cut file carries, in the order the machine is to meet them: the label
// engraved, then the guide and divider lines scored, then the holes cut, and the outline
// last, so that the piece never moves before its inner features are done.
//
// Within each of these four the head takes the shortest way it sees: from where the last
// shape ended (the page's top-left corner at first) to the nearest start of a shape left,
// a line or an arc turned round when its other end is the nearer (the first of equals in
// drawing order). The travel this orders is the straight way from a shape's end to the next
// one's start: a circle and the outline start and end at their first point (the circle's at
// angle 0, the outline's top left corner's end), the label at its origin.
//
// The cut shapes are offset by half the kerf, so that the parts come out at the drawn size:
// the outline, with its corner arcs, grows outward and each hole's radius shrinks by kerf / 2
// (a kerf below the holes' diameter, design::largest_kerf); scored and engraved shapes stay.
std::vector<cut_step> cut_order(const std::vector<design::shape>& shapes, double kerf = 0);

}  // namespace backends
