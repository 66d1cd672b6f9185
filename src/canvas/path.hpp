// A path: sub-paths of straight segments, with circular arcs flattened as they are added.
#pragma once

#include <optional>
#include <vector>

#include "canvas/geometry.hpp"

namespace canvas {

struct sub_path {
    std::vector<point> points;  // no two consecutive points coincide
    bool closed = false;        // a closing segment runs from the last point to the first
};

class path {
public:
    void move_to(point p);
    // Starts a sub-path at p when there is no current point.
    void line_to(point p);
    // A circular arc from angle a1 to a2 through the signed angle a2 - a1 (never wrapping to
    // the complementary sweep). With a current point, the arc's first point is joined to it
    // by a straight segment; without one, the arc starts a sub-path.
    void arc(point c, double r, double a1, double a2);
    // Closes the sub-path: a closing segment back to its start; there is no current point after.
    void close();
    void clear();

    const std::vector<sub_path>& sub_paths() const { return subs_; }

private:
    std::vector<sub_path> subs_;
    bool open_ = false;
};

}  // namespace canvas
