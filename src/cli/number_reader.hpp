// The values of the design's options read from their text. Numbers are decimal, read as
// strtod reads them in the "C" locale, which the program never changes: a sign, digits with
// at most one decimal point among them, and an exponent; never a comma, hexadecimal, a word
// such as "inf", or a space. A unit follows without a space, in any case:
// - a length is in millimetres, bare or with "mm", or in inches with "in", a decimal or a
//   fraction of whole numbers ("7.5in", "1/4in", "3/16in"); a pitch may also be given in
//   stitches per inch ("7spi");
// - a count (of layers) is a whole number;
// - a paper's size is "WxH" in millimetres ("420x297").
// A length is taken to the 0.0001 mm that the files record it in, so that what a file says
// is what was checked; a pitch in stitches per inch is kept exact, as its record names them.
#pragma once

#include <optional>
#include <string>

#include "design/constants.hpp"

namespace cli {

enum class unit_kind { length, pitch, count };

// The value `text` gives, in millimetres for a length or a pitch: finite, and otherwise
// unchecked; none when it is no value of that kind.
std::optional<double> value_of(const std::string& text, unit_kind kind);

// Each side of "WxH" in millimetres, in any case ("420X297"); none when it is not that form.
std::optional<design::fcoords> paper_size_of(const std::string& text);

// For a text that is no value of that kind as written, but one without its spaces and with a
// decimal point for a comma: the way to write it, "write 7spi" for "7 spi", "write 3.38, with
// a decimal point" for "3,38", and that writing; none when that is no value either.
struct rewriting {
    std::string text, hint;
};
std::optional<rewriting> rewritten(const std::string& text, unit_kind kind);

// Whether `word` is one of the units that a value of that kind may end in: "mm", "SPI".
bool is_unit(const std::string& word, unit_kind kind);

}  // namespace cli
