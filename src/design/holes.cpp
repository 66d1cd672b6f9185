#include "design/features.hpp"

namespace design {

namespace {

constexpr int bottom_row_holes = 44;
constexpr int column_holes = 32;  // two columns together

double side_of(int i) { return 2 * (i % 2) - 1; }  // -1 left for even i, +1 right for odd i

double column_y(int i) { return 13 + (i / 2) * hole_spacing; }

}  // namespace

std::vector<fcoords> hole_centres(int layer, const layer_dimensions& d) {
    const double h = d.hole_spacing_from_center;
    std::vector<fcoords> holes;
    for (int i = 0; i < bottom_row_holes; ++i) {
        holes.push_back({d.center_x + side_of(i) * ((i / 2) * hole_spacing + h), d.bottom_y - stitching_width / 2});
    }
    for (int i = 0; i < column_holes; ++i) {
        double x = i % 2 == 0 ? page_margins + stitching_width / 2 : d.right_x - stitching_width / 2;
        holes.push_back({x, column_y(i)});
    }
    if (layer >= 1) {
        for (int i = 0; i < column_holes; ++i) holes.push_back({d.center_x + side_of(i) * h, column_y(i)});
    }
    return holes;
}

void draw_stitching_holes(canvas::canvas& dc, int layer, const layer_dimensions& d) {
    for (fcoords c : hole_centres(layer, d)) {
        dc.circle(c.X * scale, c.Y * scale, hole_radius * scale);
        dc.stroke();
    }
}

}  // namespace design
