// The stitching holes fitted to a pitch. Every row and column of holes spans a fixed length
// between two end holes the design places (in the corners and at the row's ends), so a pitch
// is not laid out as it is but rounded to the nearest whole number of equal intervals over
// the span: a stitch that came out short at a corner would spoil the seam.
#pragma once

#include "design/dimensions.hpp"

namespace design {

struct fitted_span {
    double length;
    int intervals;  // at least 1

    int holes() const { return intervals + 1; }
    double interval() const { return length / intervals; }
    // Hole k's distance from the span's start, k = 0 to intervals: exactly `length` at the end.
    double at(int k) const { return length * k / intervals; }
};

// `length` in max(1, round(length / pitch)) equal intervals, for a pitch above length / 2^31
// (the count must fit an int).
fitted_span fit_span(double length, double pitch);

// The same on every layer: each half of the bottom row, and every column.
struct hole_spans {
    fitted_span bottom_row_half, column;
};

hole_spans hole_spans_of(double pitch);

// The least distance between the centres of two holes on any layer: along a row or column,
// from a column's last hole down to the bottom row, or across the centre gap of layer 4.
double closest_hole_centres(double pitch);

}  // namespace design
