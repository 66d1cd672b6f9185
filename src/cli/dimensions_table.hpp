// What --dimensions prints: the values in effect, then for each layer its length, height,
// bend radius and arc allowance, its hole counts and the fitted interval of each span, as a
// plain table aligned in columns, millimetres to four decimals.
#pragma once

#include <string>

#include "design/parameters.hpp"

namespace cli {

std::string dimensions_table(const design::parameters& p);

}  // namespace cli
