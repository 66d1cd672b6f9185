// Numbers as the program's files write them, one function for each rule, independent of the
// locale and giving the same bytes with every standard library the program is built with:
// the WebAssembly build's has no floating-point std::to_chars.
#pragma once

#include <string>

namespace numbers {

// The fewest digits that read back as v, nearest to v, as std::to_chars(first, last, v)
// writes them: fixed or scientific ("1e-05", "1.5e+20"), whichever is shorter, fixed on a
// tie; "-0", "inf", "-inf", "nan" and "-nan" as they come.
void append_shortest(std::string& text, double v);
// The same always in fixed notation, as std::to_chars(first, last, v, chars_format::fixed):
// a whole number in all its digits ("1e23" as 99999999999999991611392), a tiny one after
// all its zeros.
void append_shortest_fixed(std::string& text, double v);
// Millimetres to at most 4 decimals (0.1 micrometre), trailing zeros and a negative zero
// dropped: v * 1e4 as computed, rounded half to even ("12.5"; "0" for -0.00004; "0.0002"
// for 0.00025, whose double lies just above it); beyond 1e11, printf's exact digits.
void append_millimetres(std::string& text, double v);
// printf's "%.*f": v correctly rounded to `decimals` (>= 0) decimals.
void append_fixed(std::string& text, double v, int decimals);

}  // namespace numbers
