// The values a user may choose for a run: the stitching tools and leather the sheets are
// made for, and the paper they are printed on. The defaults are the design's own figures,
// with which every sheet is exactly as the design draws it.
#pragma once

#include <string>

#include "design/dimensions.hpp"

namespace design {

struct paper {
    const char* name;  // as given on the command line
    fcoords size;      // millimetres, portrait
};

inline constexpr paper a4 = {"a4", a4_dimensions};
inline constexpr paper letter = {"letter", {215.9, 279.4}};

bool operator==(const paper& a, const paper& b);  // the same name and size

struct parameters {
    double pitch = hole_spacing;               // between neighbouring holes, fitted to each span
    double hole_diameter = 2 * hole_radius;
    double thickness = leather_thickness;      // of the leather, for the bend allowance
    design::paper paper = a4;

    bool operator==(const parameters&) const = default;
};

// One line naming every value in effect, for outputs that record how they were made:
// millimetres to at most four decimals, without trailing zeros.
std::string describe(const parameters& p);

// A number as describe() writes it: "4", "3.38", "3.6286".
std::string millimetres(double v);

}  // namespace design
