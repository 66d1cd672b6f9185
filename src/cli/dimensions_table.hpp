// What --dimensions prints, in lines of at most 100 columns (a list that takes more goes on
// on lines indented by two spaces): the values in effect as the files
// record them (the kerf too), every size of the wallet, each span of holes with its fitted
// intervals (with the exact pitch fit the first, which takes the rest of the span, and the
// others), the leather the holes leave, then for each layer its length, height, bend radius
// and arc allowance, its hole counts and the divider's depths below the outline's top at the
// sheet's sides and in its middle, as a plain table aligned in columns, millimetres to four
// decimals.
#pragma once

#include <string>

#include "design/parameters.hpp"

namespace cli {

std::string dimensions_table(const design::parameters& p);

}  // namespace cli
