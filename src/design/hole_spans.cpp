/*
 * Turns the parameters into whole hole intervals for half the bottom row and a column.
 */
#include "design/hole_spans.hpp"

#include <algorithm>
#include <cmath>

namespace design {

// Rounds to the nearest count, but never below 1.
fitted_span fit_span(double length, double pitch, pitch_fit fit) {
    return {length, std::max(1, int(std::lround(length / pitch))), fit == pitch_fit::exact ? pitch : 0};
}

// Same for every layer: the arc allowance lengthens half the outline and the centre gap alike.
double bottom_row_half_span(const parameters& p) { return p.length / 2 - initial_hole_spacing_from_center - p.band / 2; }

// With the design's constants, 70.98 - 2.5 - 5.48 - 3 = 60 mm: 15 intervals of 4.
double column_span(const parameters& p) { return p.height - p.band / 2 - column_above_bottom_row - column_below_top; }

hole_spans hole_spans_of(const parameters& p) {
    return {fit_span(bottom_row_half_span(p), p.pitch, p.fit), fit_span(column_span(p), p.pitch, p.fit)};
}

}  // namespace design
