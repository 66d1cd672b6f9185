/*
 * Builds each figure from move_to, line_to, add_arc and close calls, so round parts stay arcs
 * until the path is flattened.
 */
#include "geometry/figures.hpp"

#include <numbers>

namespace geometry {

namespace {

constexpr double pi = std::numbers::pi;

}  // namespace

void add_line(path& p, double x1, double y1, double x2, double y2) {
    p.move_to({x1, y1});
    p.line_to({x2, y2});
}

void add_rectangle(path& p, double x, double y, double w, double h) {
    p.move_to({x, y});
    p.line_to({x + w, y});
    p.line_to({x + w, y + h});
    p.line_to({x, y + h});
    p.close();
}

void add_rounded_rectangle(path& p, double x, double y, double w, double h, double r) {
    p.move_to({x + r, y});
    p.line_to({x + w - r, y});
    // With y down, 3 pi / 2 points up and 2 pi points right. The arc starts at (x + w - r, y),
    // where the top edge ended, so flattening adds no joining segment.
    p.add_arc({{x + w - r, y + r}, r, 3 * pi / 2, 2 * pi});
    p.line_to({x + w, y + h - r});
    p.add_arc({{x + w - r, y + h - r}, r, 0, pi / 2});
    p.line_to({x + r, y + h});
    p.add_arc({{x + r, y + h - r}, r, pi / 2, pi});
    p.line_to({x, y + r});
    p.add_arc({{x + r, y + r}, r, pi, 3 * pi / 2});
    p.close();
}

void add_circle(path& p, double x, double y, double r) {
    p.move_to({x + r, y});
    p.add_arc({{x, y}, r, 0, 2 * pi});
    p.close();
}

}  // namespace geometry
