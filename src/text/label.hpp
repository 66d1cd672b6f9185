// A sheet's label, laid out once for every output of the sheet: in the font loaded for it, at
// the label's em, on the design's label grid (design::label_grid steps per millimetre). Every output, at whatever scale it draws, takes the same glyphs at the
// same places from it: the raster multiplies the steps by its pixels per step, the vector
// files divide them into millimetres.
#pragma once

#include <string>
#include <vector>

#include "design/shapes.hpp"
#include "io/status.hpp"
#include "text/layout.hpp"

namespace text {

struct sheet_label {
    design::label label;   // as the design gives it
    laid_out_text glyphs;  // in steps of the label grid, y down from the page's top
    // Fine, or why the label is in the built-in face, naming the font: it could not be loaded,
    // its file failed while the label's glyphs were read, or it cannot draw the label: a
    // character of any layer's label without a glyph of its own, a glyph without an outline
    // or out of proportion to the em, more points than any real glyph or label has, a
    // label that leaves its room, or ink that cannot be read (text/label_ink.hpp).
    io::status font;
};

// The label `l` in the font at `font_path`, read afresh for this sheet; in the built-in face
// when that font cannot draw it.
sheet_label lay_out_label(const design::label& l, const std::string& font_path);

// The one of these laid out from `l`, matched by its text and origin; null when none is.
const sheet_label* laid_out(const std::vector<sheet_label>& labels, const design::label& l);

}  // namespace text
