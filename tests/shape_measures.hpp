// Readings of a layer's shapes as they are, for the design's tests to set against the figures
// the design works out from its sizes: how near the stitching holes come to each other and to
// the lines their rings must keep clear of, and the box around the strokes. Whatever shape a
// sheet carries is measured the same way, with no figure worked out for it alone.
#pragma once

#include <cmath>
#include <vector>

#include "design/shapes.hpp"

namespace test_support {

struct hole_clearance {
    double between_holes = HUGE_VAL;  // the least distance between two holes' centres
    double to_lines = HUGE_VAL;       // the least distance from a hole's centre to another shape's line
};

// Over the holes among `shapes`, against every other shape's centre line: the outline with
// its corner arcs, the grid and whatever else is stroked. The band lines (the guide lines and
// the divider) run through the holes' bands by design and are left out, as is the label,
// which is filled rather than stroked.
hole_clearance clearance_of(const std::vector<design::shape>& shapes);

// The least distance from `point` to the centre line of a stroked shape: a circle, line, arc,
// rectangle or rounded rectangle; HUGE_VAL for a label.
double distance_to(design::fcoords point, const design::geometry_of_shape& g);

// The box around the strokes of these shapes, each line_width wide; labels left out.
design::bounds bounds_of(const std::vector<design::shape>& shapes);

}  // namespace test_support
