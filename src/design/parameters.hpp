// The values a user may choose for a run: the stitching tools and leather the sheets are
// made for, the paper they are printed on and where on it, and the laser's kerf. The defaults
// are the design's own figures, with which every sheet is exactly as the design draws it.
#pragma once

#include <string>

#include "design/dimensions.hpp"

namespace design {

struct paper {
    const char* name;  // as the command line spells it, lower case
    fcoords size;      // millimetres, portrait
};

inline constexpr paper a4 = {"a4", a4_dimensions};
inline constexpr paper letter = {"letter", {215.9, 279.4}};

bool operator==(const paper& a, const paper& b);  // the same name and size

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

    bool operator==(const parameters&) const = default;
};

// Whether the sheets are drawn as the design draws them: every value that shapes the drawing
// at its default (the kerf changes only the cut files).
bool drawn_as_designed(const parameters& p);

// One line naming the values that shape the drawing, for outputs that record how they were
// made: millimetres to at most four decimals, without trailing zeros. The exact pitch fit
// and the centring are named only when chosen, so the line for the design's own values
// stays as it always was.
std::string describe(const parameters& p);

// The same with the kerf, when it is not 0, for the cut files.
std::string describe_with_kerf(const parameters& p);

// What a sheet says it was made for, in one short line under its label: "pitch 3.6286 mm
// (7 spi), holes 1.2 mm, leather 0.6 mm, exact fit", with the paper and the centring when
// they are not the design's; a pitch of whole or half stitches per inch says so. The kerf,
// which changes only the cut files, is left to their records.
std::string made_for_line(const parameters& p);

// A number as describe() writes it: "4", "3.38", "3.6286".
std::string millimetres(double v);

}  // namespace design
