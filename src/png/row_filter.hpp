// PNG row filtering for 8-bit RGB rows (3 bytes a pixel).
//
// Each row gets the filter type whose output bytes have the smallest sum of absolute values
// as signed bytes (a byte b counts b below 128 and 256 - b otherwise). The candidates are
// tried in the order Up, Paeth, None, Sub, Average, and a later one replaces the choice only
// when its sum is strictly smaller. A row equal to the row above therefore always takes Up.
//
// Rows are mostly white paper, where every filter's output is known without reading: where a
// byte, the byte above and the bytes one pixel to the left of both are 255, None gives 255
// and the other four filters give 0. So only the ranges that hold ink are read, and within
// them the same shortcut serves wherever a byte equals those three neighbours.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace png {

enum class filter : uint8_t { none = 0, sub = 1, up = 2, average = 3, paeth = 4 };

struct byte_range {
    size_t begin, end;
};

// Filters `row` (len bytes) against `prior`, the unfiltered row above (all zeros above the
// first row), into out[0] = the chosen type and out[1..len] = the filtered bytes. `inked`:
// ranges sorted by their beginnings, outside of which every byte of row and prior is 255.
// What is read beyond them is the first pixel and, after each range, a pixel and up to a
// vector's width. {{0, len}} always does.
//
// Returns the type chosen. `guess` is the filter whose bytes are written while the sums are
// taken, so that only another choice costs a second pass; the row above's choice is usually
// right. Any guess gives the same output.
//
// With `unwritten`, the paper between the ranges read, where the chosen filter gives zeros
// (every filter but None), is not written but listed there, ascending, as ranges of out:
// out holds anything there. Nothing is listed for None.
filter filter_row(const uint8_t* row, const uint8_t* prior, size_t len, std::span<const byte_range> inked, uint8_t* out,
                  filter guess = filter::up, std::vector<byte_range>* unwritten = nullptr);

}  // namespace png
