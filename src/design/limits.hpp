// What a run's values may be: the rules every accepted set of them keeps, worked out from the
// sizes by the rules' own formulas (cheaply: the page checks them on every keystroke), and
// the figures the command line names when a value breaks one. Each value's range with the
// others as they are is in design/ranges.hpp.
//
// The rules, on every layer:
// - spans: each span of holes (design/hole_spans.hpp) holds at least one interval of the
//   pitch, so that the spread's intervals are the whole number nearest the pitch and the
//   exact fit's remainder lies between half and one and a half pitches;
// - corners: the outline's corners fit it, twice their radius within its height and length;
// - holes: the rings (line_width wide) of any two holes neither touch nor overlap, and every
//   ring keeps a line width clear of the outline and its corner arcs, inside it;
// - bands: with centre columns (two layers and more) the side bands and the centre bands
//   stay apart, so that the divider runs inwards from one to the other;
// - divider: from three layers on, the divider's outer levels stand below the outline's top
//   corners (the pocket step at least the corner radius), and its levels and corner arcs
//   above the bottom band;
// - paper: the drawing stays on the paper: the outline, holes, lines, grid and inch scale,
//   and with them the labels, which stand between the outline and the grid;
// - kerf: the cut files' kerf leaves the holes some radius;
// and, before all, every value within its own bounds below.
#pragma once

#include <optional>

#include "design/parameters.hpp"
#include "design/shapes.hpp"

namespace design {

inline constexpr double min_pitch = 2, max_pitch = 10;
inline constexpr double min_hole_diameter = 0.5;
inline constexpr double max_thickness = 3;  // from 0: past any paper's width
inline constexpr double max_kerf = 0.5;     // from 0
inline constexpr int max_layers = 20;       // from 1: more leather than a seam goes through
// A corner any smaller is lost in its own stroke.
inline constexpr double min_corner_radius = 2 * line_width;
// Every length of the wallet and each side of the paper is above 0 and at most this: past a
// laser's bed, and a sheet's side at 30 px/mm far within an int.
inline constexpr double max_size = 1000;
// Closer to the paper's edge than this, a printer may leave part of the drawing out.
inline constexpr double printer_margin = 5;

enum class rule { bounds, spans, corners, holes, bands, divider, paper, kerf };

// The first of the rules, in that order, that p breaks; none when p fits.
std::optional<rule> broken_rule(const parameters& p);
bool fits(const parameters& p);

// The largest hole diameter with which the holes rule holds. The hole centres do not depend
// on the diameter, so there is one. It is given in steps of 0.0001 mm (the last decimal that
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

// The box around everything drawn on any of the sheets, each stroke line_width wide, but the
// labels (which stand between the outline and the grid), for a set whose divider and bands
// fit.
bounds drawing_bounds(const parameters& p);

// The least distance from that box to an edge of p's paper; below 0 when it leaves it.
double paper_margin(const parameters& p);
bool on_the_paper(const parameters& p);  // the paper rule: that margin 0 or more

// The largest leather thickness, to 0.1 micrometre and at most max_thickness, with which the
// drawing stays on p's paper (p's other values as they are); below 0 when none does.
double largest_thickness(const parameters& p);

}  // namespace design
