// The features of a sheet, in the order they are drawn: outline, stitching holes, band guide
// lines, divider line, label and reference grid. Each shape is its own path and its own
// stroke. The geometry functions give positions in millimetres.
#pragma once

#include <vector>

#include "canvas/canvas.hpp"
#include "design/dimensions.hpp"

namespace design {

inline constexpr double hole_radius = 1;

struct line_mm {
    fcoords from, to;
};

struct arc_mm {
    fcoords centre;
    double radius, a1, a2;
};

// Hole centres in drawing order: the 44-hole bottom row from the centre outwards, alternating
// left and right; the side columns row by row from the top; from layer 1 on the centre columns.
std::vector<fcoords> hole_centres(int layer, const layer_dimensions& d);

// The band guide lines in drawing order: bottom, left and right, and from layer 1 on the four
// centre band lines.
std::vector<line_mm> guide_lines(int layer, const layer_dimensions& d);

// The divider line's five straight pieces (layers 2 to 4; none before).
std::vector<line_mm> divider_segments(int layer, const layer_dimensions& d);
// Its two rounded corners, left then right (layers 2 to 4; none before).
std::vector<arc_mm> divider_corners(int layer, const layer_dimensions& d);

// Every feature of the layer, in drawing order, with the context's current ink and width.
void draw_features(canvas::canvas& dc, int layer);

void draw_outline(canvas::canvas& dc, const layer_dimensions& d);
void draw_stitching_holes(canvas::canvas& dc, int layer, const layer_dimensions& d);
void draw_guide_lines(canvas::canvas& dc, int layer, const layer_dimensions& d);
void draw_divider_line(canvas::canvas& dc, int layer, const layer_dimensions& d);
void draw_label(canvas::canvas& dc, int layer, const layer_dimensions& d);
void draw_reference_grid(canvas::canvas& dc);

}  // namespace design
