// Millimetres as vector files write them: at most 4 decimals (0.1 micrometre), trailing
// zeros and a negative zero dropped, independent of the locale, unlike printf.
#pragma once

#include <string>

namespace backends {

void append_decimal(std::string& text, double v);

}  // namespace backends
