// A sheet described as data: the shapes of one layer in drawing order, in millimetres, each
// tagged with the feature it belongs to. Backends draw them: every shape but the label is
// one stroked path of the sheet's line width, with round caps and joins.
#pragma once

#include <cmath>
#include <string>
#include <variant>
#include <vector>

#include "design/dimensions.hpp"

namespace design {

enum class feature { outline, holes, guide_lines, divider, label, grid };

struct circle {
    fcoords centre;
    double radius;
};

struct line {
    fcoords from, to;
};

// From angle a1 to a2 (radians from +x towards +y, so clockwise on the page) through the
// signed angle a2 - a1: backwards when a2 < a1, never the complementary sweep.
struct arc {
    fcoords centre;
    double radius, a1, a2;
};

struct rectangle {
    fcoords corner;  // top left
    fcoords size;
};

// A closed path from (corner.X + radius, corner.Y), clockwise, with quarter-circle corners.
struct rounded_rectangle {
    fcoords corner;  // top left
    fcoords size;
    double radius;
};

// A box on the page, in millimetres.
struct bounds {
    double left, top, right, bottom;
};

// One line of text whose first character's pen origin, on the baseline, is `origin`, set in
// an em of `em` millimetres, whose glyphs must stay within `room` (anywhere, unless the
// design says where).
struct label {
    std::string text;
    fcoords origin;
    bounds room{-HUGE_VAL, -HUGE_VAL, HUGE_VAL, HUGE_VAL};
    double em = label_em;
};

using geometry_of_shape = std::variant<circle, line, arc, rectangle, rounded_rectangle, label>;

struct shape {
    design::feature feature;
    geometry_of_shape geometry;
};

// What stands below the outline, from its bottom edge down: the label (its baseline
// page_margins down), the reference grid of 2 mm squares, and on any paper but A4 the inch
// scale under the grid, its left end on the grid's left edge: a line 4 inches long with
// ticks down from it and its numerals beside the whole inches, "in" after the last.
inline constexpr double grid_below_outline = 28, grid_width = 100, grid_height = 8;
inline constexpr double inch = 25.4;
inline constexpr double inch_scale_below_grid = 3;
inline constexpr double inch_scale_depth = 4;       // from its line to the feet of its ticks and numerals
inline constexpr double inch_scale_width = 4 * inch + 3.9;  // to the end of its "in"

// The layer's shapes in drawing order: outline, stitching holes, guide lines, divider
// (from layer 2 on), labels, reference grid and inch scale, for the wallet, tools and
// leather of `p`. The holes are fitted to p.pitch as p.fit says (design/hole_spans.hpp) and
// the layer's length to p.thickness; with p.centred every shape, label and grid included,
// moves across the paper so that the outline's left and right margins are equal. `p` is taken
// as it is: design/limits.hpp tells whether it fits.
std::vector<shape> sheet_shapes(int layer, const parameters& p = {});

// Every character the labels of `layers` layers hold, once each.
std::string label_characters(int layers = layer_count);

// The layer's label among its shapes, or null when there is none.
const label* label_of(const std::vector<shape>& shapes);

// The divider's level at the sheet's edges (outer) and in its middle (centre), from layer 2
// on: (layer - 1) and layer pocket steps below the outline's top, exchanged on odd layers.
struct divider_levels {
    double outer, centre;
};

divider_levels levels_of(int layer, const parameters& p);

// The parts, each in drawing order.
shape outline(const layer_dimensions& d, const parameters& p);
std::vector<shape> stitching_holes(int layer, const layer_dimensions& d, const parameters& p);
std::vector<shape> guide_lines(int layer, const layer_dimensions& d, const parameters& p);
std::vector<shape> divider(int layer, const layer_dimensions& d, const parameters& p);
// "Layer N", and under it, when the sheet is not drawn as the design's own values draw it,
// a line of what it was made for (made_for_line) and, when the wallet's sizes are not the
// design's, one of those (made_for_sizes), each in its room between the outline and the grid
// on the paper.
std::vector<shape> labels(int layer, const layer_dimensions& d, const parameters& p);
std::vector<shape> reference_grid(const layer_dimensions& d);
// Strokes alone, numerals too, so that every output draws it as it draws the grid.
std::vector<shape> inch_scale(const layer_dimensions& d);

}  // namespace design
