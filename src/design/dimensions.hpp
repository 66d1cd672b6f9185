// The dimensions of each layer of the wallet that the parameters describe.
#pragma once

#include <numbers>

#include "design/constants.hpp"
#include "design/parameters.hpp"

namespace design {

// The dimensions of one layer. Of p.layers layers, layer k bends round a radius of
// (p.layers - 1 - k) leather thicknesses: it is longer than p.length by two 90 degree arcs of
// that radius, and its innermost holes sit one such arc further from its centre line than
// in the innermost layer, whose radius is 0.
struct layer_dimensions {
    fcoords stencil_dimensions;  // outline length and height
    double hole_spacing_from_center;
    double center_x;  // the outline's vertical centre line
    double right_x;   // the outline's right edge
    double bottom_y;  // the outline's bottom edge
    double bend_radius;
    double arc_allowance;  // the length of one arc of the bend radius
};

constexpr layer_dimensions dimensions_of(int layer, const parameters& p = {}) {
    double r = (p.layers - 1 - layer) * p.thickness;
    double arc_allowance = r * 2 * std::numbers::pi * optimal_angle / 360;
    fcoords stencil_dimensions = {p.length + 2 * arc_allowance, p.height};
    double hole_spacing_from_center = arc_allowance + initial_hole_spacing_from_center;
    return {stencil_dimensions,
            hole_spacing_from_center,
            0.5 * stencil_dimensions.X + page_margins,
            page_margins + stencil_dimensions.X,
            page_margins + stencil_dimensions.Y,
            r,
            arc_allowance};
}

}  // namespace design
