// The options that fit the sheets to the user's tools, leather and laser, --pitch,
// --hole-diameter, --thickness and --kerf: read from their text, then checked together with
// the rest of the design's values (the pitch fit, the paper, the centring), since whether a
// hole size fits depends on the pitch, whether a thickness fits on the paper, and whether a
// kerf leaves a hole on the hole's size.
//
// Numbers are decimal, read as strtod reads them in the "C" locale, which the program never
// changes: a decimal point, never a comma, and no hexadecimal. A value must be finite and
// name no unit but its own, in any case ("3.38MM", "7SPI").
#pragma once

#include <optional>
#include <string>

#include "design/parameters.hpp"
#include "io/status.hpp"

namespace cli {

// The values as given on the command line; none where an option was not given.
struct design_values {
    std::optional<std::string> pitch, hole_diameter, thickness, kerf;
};

// Sets `p`'s pitch, hole diameter, thickness and kerf from those given, its other values as
// they are: fine when the values in effect are allowed; otherwise a failure whose reason is
// the line naming the option, its value and what is allowed. Holes that do not fit blame the hole diameter
// when it was given, else the pitch, and name the largest diameter that fits the pitch or,
// with the spread fit, the finest pitch that fits the diameter.
io::status read_design_values(const design_values& given, design::parameters& p);

// The warning that the drawing comes closer to the paper's edge than a printer may print,
// with how far --center would keep it; fine when it does not.
io::status margin_warning(const design::parameters& p);

}  // namespace cli
