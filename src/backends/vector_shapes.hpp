// A layer's shapes as vector paths in millimetres, for the backends that write vector files
// (PDF pages and cut files): the same figures the raster sheet strokes, and the one writer
// of their sub-paths.
#pragma once

#include <string>

#include "design/shapes.hpp"
#include "geometry/cubic_path.hpp"
#include "geometry/path.hpp"

namespace backends {

// A point's coordinates in millimetres, as the PDF page and the cut SVG write them: each to
// at most 4 decimals (numbers::append_millimetres), a space between.
void append_point(std::string& text, geometry::point p);

// How a file writes a sub-path: its operators, each after its points (PDF) or before them
// (SVG path data).
struct path_syntax {
    bool operators_last;
    const char *move, *line, *curve, *close;
};
inline constexpr path_syntax pdf_path_syntax{true, " m\n", " l\n", " c\n", "h\n"};
inline constexpr path_syntax svg_path_syntax{false, "M", "L", "C", "Z"};

// The sub-path's points with append_point, in that syntax.
void append_subpath(std::string& text, const geometry::cubic_subpath& s, const path_syntax& syntax);

// A stroked shape's path, arcs kept as arcs (see geometry::cubics_of for their cubics). A
// label, which is filled rather than stroked, gives an empty path.
geometry::path path_of(const design::geometry_of_shape& g);

}  // namespace backends
