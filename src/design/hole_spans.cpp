#include "design/hole_spans.hpp"

#include <algorithm>
#include <cmath>

namespace design {

fitted_span fit_span(double length, double pitch, pitch_fit fit) {
    return {length, std::max(1, int(std::lround(length / pitch))), fit == pitch_fit::exact ? pitch : 0};
}

hole_spans hole_spans_of(const parameters& p) {
    return {fit_span(bottom_row_half_span, p.pitch, p.fit), fit_span(column_span, p.pitch, p.fit)};
}

}  // namespace design
