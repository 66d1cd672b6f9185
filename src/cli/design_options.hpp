// The options of the design's values: the wallet's sizes (--length, --height, --layers,
// --corner-radius, --band, --pocket-step), the paper, and the options that fit the sheets to
// the user's tools, leather and laser (--pitch, --hole-diameter, --thickness, --kerf). Each is
// read from its text (cli/number_reader.hpp), then all are checked together with the rest of
// the design's values (the pitch fit, the centring), since whether one fits depends on the
// others: a hole size on the pitch and the band, a thickness or a length on the paper.
#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "cli/number_reader.hpp"
#include "design/ranges.hpp"
#include "io/status.hpp"

namespace cli {

// The options that take a number, in the order they are read and checked: the sizes first,
// which the others' ranges follow.
struct design_option {
    const char* name;  // "corner-radius"
    design::quantity quantity;
    unit_kind kind;
    const char* noun;  // "corner radius", as a refusal names the value
};

std::span<const design_option> design_options();

// The values as given on the command line; none where an option was not given.
struct design_values {
    std::optional<std::string> paper;
    std::map<design::quantity, std::string> numbers;
};

// Sets `p`'s values from those given, its other values as they are: fine when the values in
// effect fit; otherwise a usage error whose reason is the line naming an option given, its
// value and the range of it that the other values leave (design::range_of), and why, with its
// way out (io::way_out). A value unreadable or out of its own bounds is refused first, in the
// table's order; then the first rule the values break (design::broken_rule) is blamed on a
// value given that it concerns and whose range is not empty, where there is one. Holes that
// do not fit blame the hole diameter when it was given, else the pitch, and name the largest
// diameter that fits the pitch or, with the spread fit, the finest pitch that fits the
// diameter; a drawing that leaves the paper names the smallest listed paper that takes it
// (or the least size of paper, when none does).
io::status read_design_values(const design_values& given, design::parameters& p);

// The warning that the drawing comes closer to the paper's edge than a printer may print,
// with how far --center would keep it; fine when it does not.
io::status margin_warning(const design::parameters& p);

// The warning that the holes leave less leather than holds (design::leather_of) between
// neighbours or to the edge; fine when they leave enough.
io::status leather_warning(const design::parameters& p);

}  // namespace cli
