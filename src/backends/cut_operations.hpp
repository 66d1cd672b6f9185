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
    const design::shape* shape;  // points into the shapes given to cut_order
};

// The shapes a cut file carries, in the order the machine is to meet them: the label
// engraved, then the guide and divider lines scored, then the holes cut, and the outline
// last, so that the piece never moves before its inner features are done. Each feature
// keeps its drawing order; the grid is left out.
std::vector<cut_step> cut_order(const std::vector<design::shape>& shapes);

}  // namespace backends
