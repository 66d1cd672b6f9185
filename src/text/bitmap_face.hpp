// The built-in face that labels sheets when no font is loaded: fixed 6 x 13 pixel cells,
// 11 rows above the baseline and 2 below, advanced 7 pixels apart, covering the printable
// ASCII characters U+0020 to U+007E. Its pixels are fully set or clear.
#pragma once

#include <array>
#include <cstdint>

namespace text::bitmap_face {

inline constexpr int cell_width = 6;
inline constexpr int cell_height = 13;
inline constexpr int ascent = 11;  // rows above the baseline
inline constexpr int advance = 7;

// One bit per pixel, the cell's leftmost column in bit 5, rows from the top.
using cell = std::array<uint8_t, cell_height>;

// The cell of character c, or null when c is outside U+0020 to U+007E.
const cell* glyph_of(char32_t c);

}  // namespace text::bitmap_face
