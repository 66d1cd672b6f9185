// What the tools and leather of a run may be: each value's range, and the checks that a set
// of them gives holes whose rings stay apart and a drawing that stays on its paper.
#pragma once

#include <vector>

#include "design/parameters.hpp"
#include "design/shapes.hpp"

namespace design {

inline constexpr double min_pitch = 2, max_pitch = 10;
inline constexpr double min_hole_diameter = 0.5;
inline constexpr double max_thickness = 3;  // from 0
// Closer to the paper's edge than this, a printer may leave part of the drawing out.
inline constexpr double printer_margin = 5;

// The rings of neighbouring holes, each line_width wide, neither touch nor overlap, with a
// micrometre to spare.
bool rings_apart(const parameters& p);
// The hole diameter at which the rings of neighbouring holes touch at p's pitch; every
// diameter rings_apart() allows is smaller.
double hole_diameter_limit(const parameters& p);

// The box around the strokes of these shapes, each line_width wide.
//
// LIMITATIONS
// - Labels are left out: the sheets' label stands at a fixed place, about 40 mm by 8 mm below
//   the outline's bottom left, which no value of the parameters moves.
bounds bounds_of(const std::vector<shape>& shapes);

// The box around everything drawn on any of the five sheets, as bounds_of() sees it.
bounds drawing_bounds(const parameters& p);

// The least distance from that box to an edge of p's paper; below 0 when it leaves it.
double paper_margin(const parameters& p);

// The largest leather thickness, to 0.1 micrometre and at most max_thickness, with which the
// drawing stays on p's paper (p's other values as they are); below 0 when none does.
double largest_thickness(const parameters& p);

}  // namespace design
