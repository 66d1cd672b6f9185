// The values a user may choose for a run: the wallet's own sizes, the stitching tools and
// leather the sheets are made for, the paper they are printed on and where on it, and the
// laser's kerf. The defaults are the design's own figures, with which every sheet is exactly
// as the design draws it.
#pragma once

#include <string>

#include "design/constants.hpp"
#include "design/paper.hpp"

namespace design {

// How a span of holes meets the pitch (design/hole_spans.hpp): spread, equal intervals as
// near the pitch as fit the span; exact, every interval the pitch but one that takes the rest.
enum class pitch_fit { spread, exact };

struct parameters {
    double pitch = hole_spacing;               // between neighbouring holes, fitted to each span
    double hole_diameter = 2 * hole_radius;
    double thickness = leather_thickness;      // of the leather, for the bend allowance
    design::paper paper = a4;
    design::pitch_fit fit = pitch_fit::spread;
    double kerf = 0;       // the width a laser burns away, made good in the cut files alone
    bool centred = false;  // each layer moved across so that its outline stands mid-page
    // The wallet's sizes.
    double length = base_length;             // of the innermost layer, whose bend radius is 0
    double height = stencil_height;          // of every layer
    int layers = layer_count;                // layer 0 the outside, layers - 1 the innermost
    double corner_radius = rounding_radius;  // of the outline's corners and the divider's
    double band = stitching_width;           // each stitching band's width, the holes on its middle
    double pocket_step = layer_offset;       // between the divider levels of neighbouring layers

    bool operator==(const parameters&) const = default;
};

// Whether the sheets are drawn as the design draws them: every value that shapes the drawing
// at its default (the kerf changes only the cut files).
bool drawn_as_designed(const parameters& p);

// One line naming the values that shape the drawing, for outputs that record how they were
// made: millimetres to at most four decimals, without trailing zeros. The exact pitch fit,
// the centring and each of the wallet's sizes are named only when they differ from the
// design's, so that the line for the design's own values stays as it always was.
std::string describe(const parameters& p);

// The same with the kerf, when it is not 0, for the cut files.
std::string describe_with_kerf(const parameters& p);

// What a sheet says it was made for, in one short line under its label: "pitch 3.6286 mm
// (7 spi), holes 1.2 mm, leather 0.6 mm, exact fit", with the paper and the centring when
// they are not the design's; a pitch of whole or half stitches per inch says so. The kerf,
// which changes only the cut files, is left to their records.
std::string made_for_line(const parameters& p);

// The wallet's sizes that differ from the design's, for a line of their own under that one:
// "length 120 mm, height 60 mm, 3 layers, corners 3 mm"; "" when every size is the
// design's. Some 105 characters at the most, within an A5 sheet's width.
std::string made_for_sizes(const parameters& p);

// A number as describe() writes it: "4", "3.38", "3.6286".
std::string millimetres(double v);

}  // namespace design
