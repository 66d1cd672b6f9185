// What the tools and leather of a run may be: each value's range, the largest holes and the
// finest pitch with which the holes fit, and the checks that a drawing stays on its paper.
#pragma once

#include <vector>

#include "design/parameters.hpp"
#include "design/shapes.hpp"

namespace design {

inline constexpr double min_pitch = 2, max_pitch = 10;
inline constexpr double min_hole_diameter = 0.5;
inline constexpr double max_thickness = 3;  // from 0: past any paper's width
inline constexpr double max_kerf = 0.5;     // from 0
// Closer to the paper's edge than this, a printer may leave part of the drawing out.
inline constexpr double printer_margin = 5;

// The holes fit when, on every layer, the rings of neighbouring holes (each line_width wide)
// neither touch nor overlap, and every ring keeps a line width clear of every other stroked
// shape but the band lines: the outline and its corner arcs above all
// (design/clearance.hpp). The hole centres do not depend on the diameter, so there is a
// largest diameter that fits. It is given in steps of 0.0001 mm (the last decimal that
// millimetres() prints), rounded down, so that the figure printed is itself a diameter that
// fits, and every larger one does not.
double largest_hole_diameter(const parameters& p);
bool holes_fit(const parameters& p);  // p.hole_diameter from min_hole_diameter to the largest

// With the spread fit, the finest pitch, in steps of 0.0001 mm from min_pitch up, at which
// p's holes fit, and with it every coarser pitch up to max_pitch (a coarser pitch never
// brings holes nearer); below 0 when none does. (The exact fit's one remaining interval
// comes and goes with the pitch, so there no such bound holds.)
double finest_pitch(const parameters& p);

// The largest kerf, in steps of 0.0001 mm and at most max_kerf, that leaves p's holes some
// radius to cut once the cut files take half of it off.
double largest_kerf(const parameters& p);

// The box around the strokes of these shapes, each line_width wide.
//
// LIMITATIONS
// - Labels are left out: the sheets' label stands at a fixed place, about 40 mm by 8 mm below
//   the outline's bottom left, which no value of the parameters moves but the centring, which
//   moves the outline with it.
bounds bounds_of(const std::vector<shape>& shapes);

// The box around everything drawn on any of the five sheets, as bounds_of() sees it.
bounds drawing_bounds(const parameters& p);

// The least distance from that box to an edge of p's paper; below 0 when it leaves it.
double paper_margin(const parameters& p);

// The largest leather thickness, to 0.1 micrometre and at most max_thickness, with which the
// drawing stays on p's paper (p's other values as they are); below 0 when none does.
double largest_thickness(const parameters& p);

}  // namespace design
