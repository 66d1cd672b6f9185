// The stencil set's design constants: the design's own figures, of which the sizes a user may
// choose (design/parameters.hpp) take their defaults.
//
// Every design quantity is a double in millimetres. Backends turn millimetres into their own
// units at the point of drawing (the raster sheets multiply by `scale`).
#pragma once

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

// The columns of holes run from 3 mm below the outline's top to 5.48 mm above the bottom row.
inline constexpr double column_below_top = 3;
inline constexpr double column_above_bottom_row = 5.48;
inline constexpr double first_column_hole_y = page_margins + column_below_top;

// The layer whose arc allowance is 0 is this long: its half reaches from the centre line over
// the innermost hole gap, 21 intervals of the design's pitch and half a stitching band to the
// outline.
inline constexpr double base_length = 181.2;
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

}  // namespace design
