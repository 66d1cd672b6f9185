// How near the stitching holes come to each other and to the lines their rings must keep
// clear of, measured on a layer's shapes as they are: whatever shape a sheet carries is
// measured the same way, with no figure worked out for it alone.
#pragma once

#include <cmath>
#include <vector>

#include "design/shapes.hpp"

namespace design {

struct hole_clearance {
    double between_holes = HUGE_VAL;  // the least distance between two holes' centres
    double to_lines = HUGE_VAL;       // the least distance from a hole's centre to another shape's line
};

// Over the holes among `shapes`, against every other shape's centre line: the outline with
// its corner arcs, the grid and whatever else is stroked. The band lines (the guide lines and
// the divider) run through the holes' bands by design and are left out, as is the label,
// which is filled rather than stroked.
hole_clearance clearance_of(const std::vector<shape>& shapes);

// The least distance from `point` to the centre line of a stroked shape: a circle, line, arc,
// rectangle or rounded rectangle; HUGE_VAL for a label.
double distance_to(fcoords point, const geometry_of_shape& g);

}  // namespace design
