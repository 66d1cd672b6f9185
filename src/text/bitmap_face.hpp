// The built-in face that labels sheets when no font is loaded: fixed 6 x 13 pixel cells,
// 11 rows above the baseline and 2 below, advanced 7 pixels apart, covering the printable
// ASCII characters U+0020 to U+007E. Its pixels are fully set or clear.
#pragma once

#include <array>
#include <cstddef>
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

// Whether the pixel in `row` (from the top) and `col` (from the left) of a cell is set;
// none is beyond the cell's width.
constexpr bool is_set(const cell& c, int row, int col) {
    return col >= 0 && col < cell_width && (c[std::size_t(row)] & (0x20 >> col)) != 0;
}

}  // namespace text::bitmap_face
