// Millimetres as vector files write them: at most 4 decimals (0.1 micrometre), trailing
// zeros and a negative zero dropped, independent of the locale, unlike printf.
#pragma once

#include <string>

#include "geometry/point.hpp"

namespace backends {

void append_decimal(std::string& text, double v);
// x and y so, with a space between.
void append_point(std::string& text, geometry::point p);

}  // namespace backends
