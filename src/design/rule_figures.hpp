// The figures the rules of design/limits.hpp read off the sizes, shared by the checks and by
// the ranges that invert them.
#pragma once

#include <algorithm>
#include <cmath>

#include "design/hole_spans.hpp"
#include "design/parameters.hpp"

namespace design::figures {

inline constexpr double steps_per_mm = 1e4;  // the limits' steps of 0.0001 mm

// A limit worked out in doubles from the design's decimals carries their rounding: one within
// 1e-9 mm of a step is taken as on it, so that the 2 mm between holes less a line width
// is 1.75 mm however it comes out, and 1.75 mm holes touch.
inline constexpr double on_a_step = 1e-9 * steps_per_mm;

// The rules that allow a value up to a limit (a corner's diameter up to the outline's height,
// say) take a value within 1e-9 mm of it as on it, whatever the rounding of the doubles.
inline constexpr double rounding = on_a_step / steps_per_mm;

// The largest multiple of a step at most `limit`, and the largest below it. Returned as
// the quotient of whole numbers, which is the double the decimal reads as.
inline double steps_to(double limit) { return std::floor(limit * steps_per_mm + on_a_step) / steps_per_mm; }
inline double steps_below(double limit) { return (std::ceil(limit * steps_per_mm - on_a_step) - 1) / steps_per_mm; }

// How far apart the centres of holes of diameter d must be, more than this, for their rings
// to stay apart; and how far from the outline's line a hole's centre must be, at least, for
// its ring to keep a line width clear of the outline's stroke.
inline double apart(double d) { return d + line_width; }
inline double clear(double d) { return d / 2 + 2 * line_width; }

// The least distance between neighbouring holes of a span.
double least_interval(const fitted_span& s);

// The least distance between holes that are not neighbours in a span: each column's last hole
// over the bottom row, and the innermost pair of the bottom row (those of the innermost layer,
// whose bend radius is 0).
inline constexpr double fixed_gap = std::min(column_above_bottom_row, 2 * initial_hole_spacing_from_center);

// The distance from a point inside the outline, `a` from its nearest side and `b` from its
// top or bottom, to the outline's line, whose corners have radius `radius`: below 0 outside.
double inside_outline(double a, double b, double radius);

// The least distance from a hole's centre to the outline's line: of the holes nearest a
// corner, the top of a side column and the end of the bottom row.
double hole_to_outline(const parameters& p);

// The divider's levels over the layers that have one: the least and the deepest outer level
// and the deepest centre level (HUGE_VAL and -HUGE_VAL when no layer has a divider). Its
// corner arcs reach a corner radius below the outer level.
struct divider_reach {
    double top_outer = HUGE_VAL, deepest_outer = -HUGE_VAL, deepest_centre = -HUGE_VAL;

    double depth(const parameters& p) const { return std::max(deepest_outer + p.corner_radius, deepest_centre); }
};

divider_reach divider_reach_of(const parameters& p);
// The bottom band's line, above which the divider stays.
inline double bottom_band(const parameters& p) { return page_margins + p.height - p.band; }

// How far a hole's ring passes the outline's side lines and bottom, when it is wider than its
// band; and past its top.
inline double hole_reach(const parameters& p) { return std::max(0.0, (p.hole_diameter - p.band) / 2); }
inline double hole_reach_up(const parameters& p) { return std::max(0.0, p.hole_diameter / 2 - column_below_top); }
// The right edge of what stands below the outline: the grid, or the wider inch scale under it.
double below_right(const parameters& p);
// How far below the outline's bottom edge the drawing reaches.
double below_depth(const parameters& p);
// The longest layer's length the paper takes (the outline's stroke and the holes' rings
// within it): with the centring, with a margin each side.
double longest_on_paper(const parameters& p);

}  // namespace design::figures
