// One line of text laid out: where each glyph's outline or each built-in cell lands, in the
// units of the anchor point (page pixels, y down, for a canvas; the label grid for a sheet's
// label, see label.hpp), one unit being what the face calls a pixel. Backends only fill what
// the layout places.
//
// With a TrueType face the pen is held in 1/64 pixel, starting at the anchor point times 64
// truncated toward zero. Before every character but the first it moves by the pair's
// kerning value, unsnapped; the glyph is placed at the pen taken to the nearest quarter
// pixel horizontally and the nearest whole pixel vertically (halves going up), and the pen
// then moves by the glyph's advance. A glyph whose outline cannot be loaded is skipped and
// does not move the pen. With the built-in face each cell's left edge is the pen's x taken
// to the nearest whole pixel, its top row `ascent` rows above the baseline row, and a
// character outside the face is skipped without moving the pen; enlarged by a whole factor,
// each of its pixels is that many units square, its rows and advance that many times theirs.
//
// The anchor fractions ax and ay shift the pen origin to (x - ax * w, y + ay * line height),
// with w the text's width in whole pixels.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "geometry/outline.hpp"
#include "text/bitmap_face.hpp"

namespace text {

class truetype_face;

// A glyph's outline in page pixels; its contours are to be filled with the non-zero rule.
struct placed_glyph {
    std::vector<geometry::quad_contour> contours;
};

// A built-in face cell whose top-left pixel is (left, top), each of its pixels `scale` units
// square.
struct placed_cell {
    int64_t left, top;
    const bitmap_face::cell* cell;
    int scale = 1;
};

// A line in one face: the TrueType face's glyphs, or the built-in face's cells.
struct laid_out_text {
    std::vector<placed_glyph> glyphs;
    std::vector<placed_cell> cells;
};

std::vector<placed_glyph> layout_truetype(const truetype_face& face, std::string_view text, double x, double y,
                                          double ax, double ay);
std::vector<placed_cell> layout_bitmap(std::string_view text, double x, double y, double ax, double ay, int scale = 1);

// The text in `face`, or in the built-in face when it is null or when the face's file fails
// while the glyphs are read (the face's status() then says why): one face for the whole text.
laid_out_text lay_out(const truetype_face* face, std::string_view text, double x, double y, double ax, double ay);

}  // namespace text
