// Each value's range with the others as they are: the values with which a run fits the rules
// of design/limits.hpp, for the command line to name when it refuses one and for the page
// to show beside each field on every keystroke. Worked out from the rules' formulas, each
// end then checked against the rules themselves.
#pragma once

#include "design/parameters.hpp"

namespace design {

enum class quantity { length, height, layers, corner_radius, band, pocket_step, pitch, hole_diameter, thickness, kerf };

struct range {
    double from = 1, to = 0;  // empty when from is above to

    bool empty() const { return from > to; }
    bool holds(double v) const { return v >= from && v <= to; }
};

// p's value of q, and p with it set to v (a whole number of layers).
double value_of(quantity q, const parameters& p);
void set_value(quantity q, parameters& p, double v);

// The values of q, in steps of 0.0001 mm (whole layers), with which p fits, p's other values
// as they are: the widest interval of them that holds p's value of q, or when p does not fit,
// the interval nearest to that value (the one above it on a tie); empty when no value of q
// makes p fit. Most rules bound a value from one side; the intervals of a span's holes come
// and go with its length and the pitch, so where they decide there are gaps between ranges
// (the exact fit's remainder, above all).
range range_of(quantity q, const parameters& p);

// The smallest of the listed papers that p's drawing stays on, whatever else p breaks; null
// when none does.
const paper* smallest_listed_paper(const parameters& p);

// The least width and height, in steps of 0.0001 mm, of a paper of no listed size (and so
// with the inch scale) that p's drawing stays on.
fcoords least_paper_size(const parameters& p);

}  // namespace design
