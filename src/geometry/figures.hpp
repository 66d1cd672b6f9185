// The figures a sheet is drawn with, each appended to a path as a new sub-path, in whatever
// unit the caller draws in. The raster canvas and the vector backends build their paths
// here, so that every output traces the same figure the same way.
#pragma once

#include "geometry/path.hpp"

namespace geometry {

// From (x1, y1) to (x2, y2).
void add_line(path& p, double x1, double y1, double x2, double y2);
// (x, y), (x + w, y), (x + w, y + h), (x, y + h), closed.
void add_rectangle(path& p, double x, double y, double w, double h);
// From (x + r, y) clockwise on the page (y down): each edge, then the quarter circle of
// radius r at the corner that follows it, closed. r is not limited by w or h.
void add_rounded_rectangle(path& p, double x, double y, double w, double h, double r);
// The full circle from angle 0 to 2 pi, starting at (x + r, y), closed.
void add_circle(path& p, double x, double y, double r);

}  // namespace geometry
