// What --dimensions prints: the values in effect (the kerf too), then for each layer its length, height,
// bend radius and arc allowance, its hole counts and the fitted interval of each span, as a
// plain table aligned in columns, millimetres to four decimals. With the exact pitch fit the
// intervals are the pitch, and two more columns give each span's remainder: the first
// interval of each half of the bottom row, beside the centre line, and of each column, at
// its top.
#pragma once

#include <string>

#include "design/parameters.hpp"

namespace cli {

std::string dimensions_table(const design::parameters& p);

}  // namespace cli
