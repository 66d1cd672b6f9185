// The stencil set's design constants and the dimensions of each of its five layers.
//
// Every design quantity is a double in millimetres. Backends turn millimetres into their own
// units at the point of drawing (the raster sheets multiply by `scale`).
#pragma once

#include <numbers>

namespace design {

struct fcoords {
    double X, Y;
};

inline constexpr double scale = 30;  // pixels per millimetre on the raster sheets
inline constexpr fcoords a4_dimensions = {210, 297};
inline constexpr int layer_count = 5;

inline constexpr double page_margins = 10;  // page edge to outline; also outline to label baseline
inline constexpr double rounding_radius = 4;
inline constexpr double stitching_width = 5;  // holes lie on a band's middle
inline constexpr double hole_spacing = 4;
inline constexpr double initial_hole_spacing_from_center = 4.1;
inline constexpr double optimal_angle = 90;  // degrees
inline constexpr double layer_offset = 12;   // between the divider levels of consecutive layers

// The layer whose arc allowance is 0 is this long: its half reaches from the centre line over
// the innermost hole gap, 21 hole pitches and half a stitching band to the outline.
inline constexpr double base_length = 2 * (initial_hole_spacing_from_center + 21 * hole_spacing + stitching_width / 2);
inline constexpr double stencil_height = 70.98;
inline constexpr double hole_radius = 1;

inline constexpr double line_width = 0.25;

// The dimensions of one layer. A layer is longer than the base length by two 90 degree arcs
// of radius (4 - layer) mm, and its innermost holes sit one such arc further from its centre
// line than in layer 4.
struct layer_dimensions {
    fcoords stencil_dimensions;  // outline length and height
    double hole_spacing_from_center;
    double center_x;  // the outline's vertical centre line
    double right_x;   // the outline's right edge
    double bottom_y;  // the outline's bottom edge
};

constexpr layer_dimensions dimensions_of(int layer) {
    double r = 4 - layer;
    double arc_allowance = r * 2 * std::numbers::pi * optimal_angle / 360;
    fcoords stencil_dimensions = {base_length + 2 * arc_allowance, stencil_height};
    double hole_spacing_from_center = arc_allowance + initial_hole_spacing_from_center;
    return {stencil_dimensions, hole_spacing_from_center, 0.5 * stencil_dimensions.X + page_margins,
            page_margins + stencil_dimensions.X, page_margins + stencil_dimensions.Y};
}

}  // namespace design
