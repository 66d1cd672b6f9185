#include "design/shapes.hpp"

namespace design {

namespace {

constexpr int bottom_row_holes = 44;
constexpr int column_holes = 32;  // two columns together
constexpr double first_column_hole_y = page_margins + 3;

double side_of(int i) { return 2 * (i % 2) - 1; }  // -1 left for even i, +1 right for odd i

double column_y(int i) { return first_column_hole_y + (i / 2) * hole_spacing; }

shape hole(double x, double y) { return {feature::holes, circle{{x, y}, hole_radius}}; }

}  // namespace

// The bottom row from the centre outwards, alternating left and right; the side columns row
// by row from the top, left first; from layer 1 on the centre columns likewise.
std::vector<shape> stitching_holes(int layer, const layer_dimensions& d) {
    const double h = d.hole_spacing_from_center;
    std::vector<shape> holes;
    for (int i = 0; i < bottom_row_holes; ++i) {
        holes.push_back(hole(d.center_x + side_of(i) * ((i / 2) * hole_spacing + h), d.bottom_y - stitching_width / 2));
    }
    for (int i = 0; i < column_holes; ++i) {
        double x = i % 2 == 0 ? page_margins + stitching_width / 2 : d.right_x - stitching_width / 2;
        holes.push_back(hole(x, column_y(i)));
    }
    if (layer >= 1) {
        for (int i = 0; i < column_holes; ++i) holes.push_back(hole(d.center_x + side_of(i) * h, column_y(i)));
    }
    return holes;
}

}  // namespace design
