// A layer's shapes as vector paths in millimetres, for the backends that write vector files
// (PDF pages and cut files): the same figures the raster sheet strokes, and the label's
// glyphs that the raster sheet fills.
#pragma once

#include <string>
#include <vector>

#include "design/shapes.hpp"
#include "geometry/cubic_path.hpp"
#include "geometry/path.hpp"
#include "text/layout.hpp"

namespace backends {

// A point's coordinates in millimetres, as the PDF page and the cut SVG write them: each to
// at most 4 decimals (numbers::append_millimetres), a space between.
void append_point(std::string& text, geometry::point p);

// A stroked shape's path, arcs kept as arcs (see geometry::cubics_of for their cubics). A
// label, which is filled rather than stroked, gives an empty path: see label_outlines.
geometry::path path_of(const design::geometry_of_shape& g);

// One inked glyph of a label: closed sub-paths to be filled with the non-zero rule.
using glyph_outline = std::vector<geometry::cubic_subpath>;

// A label's glyphs, laid out on the label grid, each as one outline in millimetres; a glyph
// or cell with no ink gives none. A built-in cell is one rectangle per horizontal run of set
// pixels, so that no seam shows where the runs of neighbouring rows meet.
std::vector<glyph_outline> label_outlines(const text::laid_out_text& label);

}  // namespace backends
