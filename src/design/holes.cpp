#include "design/hole_spans.hpp"
#include "design/shapes.hpp"

namespace design {

namespace {

double side_of(int i) { return 2 * (i % 2) - 1; }  // -1 left for even i, +1 right for odd i

}  // namespace

// The bottom row from the centre outwards, alternating left and right; the side columns row
// by row from the top, left first; from layer 1 on the centre columns likewise.
std::vector<shape> stitching_holes(int layer, const layer_dimensions& d, const parameters& p) {
    const double h = d.hole_spacing_from_center, radius = p.hole_diameter / 2;
    const hole_spans spans = hole_spans_of(p);
    auto hole = [radius](double x, double y) { return shape{feature::holes, circle{{x, y}, radius}}; };
    auto column_y = [&spans](int i) { return first_column_hole_y + spans.column.at(i / 2); };
    const int row_holes = 2 * spans.bottom_row_half.holes(), column_holes = 2 * spans.column.holes();
    std::vector<shape> holes;
    for (int i = 0; i < row_holes; ++i) {
        holes.push_back(hole(d.center_x + side_of(i) * (spans.bottom_row_half.at(i / 2) + h), d.bottom_y - p.band / 2));
    }
    for (int i = 0; i < column_holes; ++i) {
        double x = i % 2 == 0 ? page_margins + p.band / 2 : d.right_x - p.band / 2;
        holes.push_back(hole(x, column_y(i)));
    }
    if (layer >= 1) {
        for (int i = 0; i < column_holes; ++i) holes.push_back(hole(d.center_x + side_of(i) * h, column_y(i)));
    }
    return holes;
}

}  // namespace design
