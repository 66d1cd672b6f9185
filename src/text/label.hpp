// A sheet's labels, laid out once for every output of the sheet: in the font loaded for them,
// each at its em, on the design's label grid (design::label_grid steps per millimetre), or
// all in the built-in face, and each kept with the index of its shape among the sheet's
// shapes. Every output, at whatever scale it draws, takes the same glyphs at the same places
// from them: the raster the steps, at its pixels per step, the vector files each inked glyph
// in millimetres, made here once.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "design/shapes.hpp"
#include "geometry/cubic_path.hpp"
#include "io/status.hpp"
#include "text/layout.hpp"

namespace text {

// A horizontal run of a built-in cell's set pixels, in millimetres.
struct ink_run {
    double left, top, right, bottom;
};

// One inked glyph in millimetres, to be filled by the non-zero rule. Its contours with their
// quadratics kept (each point its step of the grid divided by the grid), or, in the built-in
// face, its runs, one rectangle each so that no seam shows where the runs of neighbouring rows
// meet; and the same as closed cubic sub-paths, the quadratics raised to the cubics that trace
// them (scaled by the grid's inverse), for the files that draw only cubics.
struct label_glyph {
    std::vector<geometry::quad_contour> contours;
    std::vector<ink_run> runs;
    std::vector<geometry::cubic_subpath> outline;
};

struct sheet_label {
    design::label label;   // as the design gives it
    size_t shape;          // the index of its shape among the sheet's shapes
    laid_out_text glyphs;  // in steps of the label grid, y down from the page's top
    std::vector<label_glyph> inked;  // the inked glyphs of `glyphs`, in millimetres
    // Fine, or why the sheet's labels are in the built-in face, naming the font (the same for
    // every label of the sheet): it could not be loaded, its file failed while a label's
    // glyphs were read, or it cannot draw one of the labels: a character of any layer's label
    // or of the line without a glyph of its own, a glyph without an outline or out of
    // proportion to the em, more points than any real glyph or label has, a label that leaves
    // its room, or ink that cannot be read (text/label_ink.hpp).
    io::status font;
};

// The labels among a sheet's shapes, in their order: the layer's own ("Layer N") first, then
// the lines of what the sheet was made for. In the font at `font_path`, read afresh for each,
// when it can draw every one of them; otherwise all in the built-in face, so that no sheet
// mixes the two: the layer's label in the cells a run without a font has always drawn, the
// lines under it in cells enlarged by one whole factor, up to 6 (2.6 mm cells), the largest
// with which each stays within its room.
std::vector<sheet_label> lay_out_labels(const std::vector<design::shape>& shapes, const std::string& font_path);

// The scale at which a page of `pixels_per_mm` draws a label's steps.
inline double pixels_per_step(double pixels_per_mm) { return pixels_per_mm / design::label_grid; }

}  // namespace text
