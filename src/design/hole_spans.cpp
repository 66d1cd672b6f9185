#include "design/hole_spans.hpp"

#include <algorithm>
#include <cmath>

namespace design {

fitted_span fit_span(double length, double pitch) {
    return {length, std::max(1, int(std::lround(length / pitch)))};
}

hole_spans hole_spans_of(double pitch) {
    return {fit_span(bottom_row_half_span, pitch), fit_span(column_span, pitch)};
}

double closest_hole_centres(double pitch) {
    const hole_spans spans = hole_spans_of(pitch);
    // Each column ends straight above a hole of the bottom row; the innermost holes are
    // nearest together where the arc allowance is 0.
    const double column_to_row = page_margins + stencil_height - stitching_width / 2 - (first_column_hole_y + column_span);
    return std::min({spans.bottom_row_half.interval(), spans.column.interval(), column_to_row,
                     2 * initial_hole_spacing_from_center});
}

}  // namespace design
