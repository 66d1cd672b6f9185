#include <numbers>
#include <utility>

#include "design/shapes.hpp"

namespace design {

namespace {

constexpr double pi = std::numbers::pi;

// The divider's level at the sheet's edges (outer) and in its middle (centre).
struct divider_levels {
    double outer, centre;
};

divider_levels levels_of(int layer) {
    int effective_layer_index = layer - 1;
    double ay = effective_layer_index * layer_offset + page_margins;
    double by = layer * layer_offset + page_margins;
    if (layer % 2 == 1) std::swap(ay, by);
    return {ay, by};
}

shape guide(fcoords from, fcoords to) { return {feature::guide_lines, line{from, to}}; }

}  // namespace

// Bottom, left and right band lines; from layer 1 on the four centre band lines.
std::vector<shape> guide_lines(int layer, const layer_dimensions& d) {
    const double h = d.hole_spacing_from_center, top = page_margins, bottom = d.bottom_y;
    std::vector<shape> lines = {
        guide({page_margins, d.bottom_y - stitching_width}, {d.right_x, d.bottom_y - stitching_width}),
        guide({page_margins + stitching_width, top}, {page_margins + stitching_width, bottom}),
        guide({d.right_x - stitching_width, top}, {d.right_x - stitching_width, bottom}),
    };
    if (layer >= 1) {
        for (double x : {d.center_x + h - stitching_width / 2, d.center_x - h + stitching_width / 2,
                         d.center_x + h + stitching_width / 2, d.center_x - h - stitching_width / 2}) {
            lines.push_back(guide({x, top}, {x, bottom}));
        }
    }
    return lines;
}

// Layers 2 to 4: five straight pieces, then the left and right rounded corners.
std::vector<shape> divider(int layer, const layer_dimensions& d) {
    if (layer < 2) return {};
    const divider_levels levels = levels_of(layer);
    const double ay = levels.outer, by = levels.centre;
    const double h = d.hole_spacing_from_center;
    double e = d.center_x - h - stitching_width / 2;  // outer line of the left centre band
    double f = d.center_x + h + stitching_width / 2;  // outer line of the right centre band
    double g = d.right_x - stitching_width;           // the right band line
    double left_band = page_margins + stitching_width;
    auto piece = [](fcoords from, fcoords to) { return shape{feature::divider, line{from, to}}; };
    auto corner = [ay](double cx, double a1, double a2) {
        return shape{feature::divider, arc{{cx, ay + rounding_radius}, rounding_radius, a1, a2}};
    };
    return {
        piece({left_band, ay}, {e, by}),
        piece({f, by}, {g, ay}),
        piece({page_margins, ay}, {left_band, ay}),
        piece({e, by}, {f, by}),
        piece({g, ay}, {d.right_x, ay}),
        corner(page_margins + rounding_radius, 3 * pi / 2, pi),
        corner(d.right_x - rounding_radius, -pi / 2, 0),
    };
}

}  // namespace design
