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

struct parameters {
    double pitch = hole_spacing;               // between neighbouring holes, fitted to each span
    double hole_diameter = 2 * hole_radius;
    double thickness = 1;                      // of the leather, for the bend allowance
    design::paper paper = a4;
};

// One line naming every value in effect, for outputs that record how they were made.
std::string describe(const parameters& p);

}  // namespace design
