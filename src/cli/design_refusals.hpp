// The words of a refusal of a design value, one line: the option and its value as given, what
// it may be with the other values as they are, and why the value does not fit; with its way
// out (io::way_out) for the page to offer.
#pragma once

#include <string>

#include "cli/design_options.hpp"
#include "design/limits.hpp"

namespace cli {

// A value as a refusal names it: millimetres as the files write them ("3.6286"), a count of
// layers as a whole number.
std::string figure(design::quantity q, double v);

// A value that does not read as one of its kind, or leaves its own bounds: "--pitch '3,38':
// not a pitch of 2 to 10 mm, ...; write 3.38, with a decimal point".
io::status unreadable(const design_option& o, const std::string& text, const design::parameters& p);

// Whether refusing o's value for breaking rule r names a value of o, or of the option its
// words name instead, that fits.
bool has_way_out(design::rule r, const design_option& o, const design::parameters& p);

// o's value, `text`, refused for breaking rule r: "--length '300': not a length of 24.7 to
// 186.5 mm, the range the other values leave (the drawing leaves the a4 paper; the smallest
// listed paper that takes it is a3)".
io::status refused(design::rule r, const design_option& o, const std::string& text, const design::parameters& p);

// The paper `name` refused for being too small for the drawing.
io::status paper_refused(const std::string& name, const design::parameters& p);

}  // namespace cli
