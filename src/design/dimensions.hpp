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
inline constexpr double leather_thickness = 1;  // each layer's bend radius is this much less than the last

// The spans whose end holes stay where they are whatever the pitch: each half of the bottom
// row, from the innermost hole to the side column's line, and each column, top to bottom.
inline constexpr double bottom_row_half_span = 21 * hole_spacing;
inline constexpr double column_span = 15 * hole_spacing;
inline constexpr double first_column_hole_y = page_margins + 3;

// The layer whose arc allowance is 0 is this long: its half reaches from the centre line over
// the innermost hole gap, the bottom row's half and half a stitching band to the outline.
inline constexpr double base_length = 2 * (initial_hole_spacing_from_center + bottom_row_half_span + stitching_width / 2);
inline constexpr double stencil_height = 70.98;
inline constexpr double hole_radius = 1;

inline constexpr double line_width = 0.25;

// The label's em, and the grid it is laid out on whatever scale an output draws at: the label
// is placed at quarter steps across and whole steps down, as the sheets at 30 px/mm have
// always placed it.
inline constexpr double label_em = 8;     // mm
inline constexpr double label_grid = 30;  // steps per millimetre
// How closely a label's curves are followed where a file can take only polygons (the DXF).
inline constexpr double glyph_tolerance = 0.01;  // mm

// The dimensions of one layer. A layer is longer than the base length by two 90 degree arcs
// of its bend radius, (4 - layer) leather thicknesses, and its innermost holes sit one such
// arc further from its centre line than in layer 4.
struct layer_dimensions {
    fcoords stencil_dimensions;  // outline length and height
    double hole_spacing_from_center;
    double center_x;  // the outline's vertical centre line
    double right_x;   // the outline's right edge
    double bottom_y;  // the outline's bottom edge
    double bend_radius;
    double arc_allowance;  // the length of one arc of the bend radius
};

constexpr layer_dimensions dimensions_of(int layer, double thickness = leather_thickness) {
    double r = (4 - layer) * thickness;
    double arc_allowance = r * 2 * std::numbers::pi * optimal_angle / 360;
    fcoords stencil_dimensions = {base_length + 2 * arc_allowance, stencil_height};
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
