// The options that fit the sheets to the user's tools and leather, --pitch, --hole-diameter
// and --thickness: read from their text, then checked together, since whether a hole size
// fits depends on the pitch and whether a thickness fits on the paper.
//
// Numbers are read as strtod reads them in the "C" locale, which the program never changes:
// a decimal point, never a comma. A value must be finite and name no unit but its own.
#pragma once

#include <optional>
#include <string>

#include "design/parameters.hpp"

namespace cli {

// The values as given on the command line; none where an option was not given.
struct design_values {
    std::optional<std::string> pitch, hole_diameter, thickness;
};

// Sets `p`'s pitch, hole diameter and thickness from those given, its paper as it is, and
// returns "" when they are allowed; otherwise the line naming the option, its value and
// what is allowed.
std::string read_design_values(const design_values& given, design::parameters& p);

// The line warning that the drawing comes closer to the paper's edge than a printer may
// print, or "" when it does not.
std::string margin_warning(const design::parameters& p);

}  // namespace cli
