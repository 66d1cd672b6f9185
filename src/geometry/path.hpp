// A path: sub-paths of straight segments and circular arcs. Arcs stay arcs until the path is
// flattened into chords for filling.
#pragma once

#include <variant>
#include <vector>

#include "geometry/point.hpp"

namespace geometry {

// A circular arc of centre c and radius r from angle a1 to a2 through the signed angle
// a2 - a1 (never wrapping to the complementary sweep). Angles run from +x towards +y.
struct arc {
    point c;
    double r, a1, a2;

    point start() const;
};

// A polyline from flattening a sub-path.
struct polyline {
    std::vector<point> points;  // no two consecutive points coincide
    bool closed = false;        // a closing segment runs from the last point to the first
};

class path {
public:
    void move_to(point p);
    // Starts a sub-path at p when there is no current point.
    void line_to(point p);
    // With a current point, the arc's first point is joined to it by a straight segment;
    // without one, the arc starts a sub-path.
    void add_arc(const arc& a);
    // Closes the sub-path: a closing segment back to its start; there is no current point after.
    void close();
    void clear();

    // Every sub-path with its arcs replaced by chords within `flatness` of them.
    std::vector<polyline> flatten() const;

    using segment = std::variant<point, arc>;  // a straight segment to a point, or an arc
    struct sub_path {
        point start;
        std::vector<segment> segments;
        bool closed = false;
    };
    const std::vector<sub_path>& sub_paths() const { return subs_; }

private:
    std::vector<sub_path> subs_;
    bool open_ = false;
};

}  // namespace geometry
