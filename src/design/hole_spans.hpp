// The stitching holes fitted to a pitch. Every row and column of holes spans a length
// between two end holes the design places (in the corners and at the row's ends): a stitch
// that came out short at a corner would spoil the seam. So a span gets the whole number of
// intervals nearest to length / pitch, laid out in one of two ways:
// - spread: all of them equal, length / intervals, as near the pitch as fits the span;
// - exact: every interval the pitch, counted from the span's end (the corner), but the first
//   one, which takes the rest of the span: between half and one and a half pitches. It lies
//   where a seam shows least, at the span's start: beside the centre line for each half of
//   the bottom row, at the top for the columns. A pricking iron's prongs then meet every
//   mark but that one interval's.
#pragma once

#include "design/dimensions.hpp"

namespace design {

struct fitted_span {
    double length;
    int intervals;  // at least 1
    double step;    // exact: every interval but the first; 0: spread

    int holes() const { return intervals + 1; }
    // The intervals but the first: all of them when spread.
    double interval() const { return step == 0 ? length / intervals : step; }
    // The first interval, from the span's start.
    double first_interval() const { return at(1); }
    // Hole k's distance from the span's start, k = 0 to intervals: exactly `length` at the end.
    double at(int k) const {
        if (step == 0) return length * k / intervals;
        return k == 0 ? 0 : length - (intervals - k) * step;
    }
};

// `length` in max(1, round(length / pitch)) intervals fitted as `fit` says, for a pitch above
// length / 2^31 (the count must fit an int).
fitted_span fit_span(double length, double pitch, pitch_fit fit = pitch_fit::spread);

// The spans whose end holes stay where the design puts them, the same on every layer: each
// half of the bottom row, from the innermost hole to the side column's line, and each column,
// from column_below_top under the outline's top to column_above_bottom_row over the bottom
// row. For the design's sizes, 84 and 60 mm.
double bottom_row_half_span(const parameters& p);
double column_span(const parameters& p);

// Those spans fitted to p's pitch as p.fit says.
struct hole_spans {
    fitted_span bottom_row_half, column;
};

hole_spans hole_spans_of(const parameters& p);

}  // namespace design
