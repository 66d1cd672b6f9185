// Length-limited prefix codes for deflate blocks.
//
// LIMITATIONS
// - The lengths are those of a Huffman code with its overlong codes cut to the limit and the
//   code refilled, shortest-first (as the JPEG standard's Annex K.3 does): optimal whenever the
//   limit does not bind, within a fraction of a percent of optimal on deflate's alphabets
//   when it does.
#pragma once

#include <cstdint>
#include <span>

namespace flate::huffman {

// Deflate's largest alphabet, literals and lengths, has 286 symbols in use.
inline constexpr int max_symbols = 288;

// Writes a code length for every symbol of `freq` (at most max_symbols) into `lengths`: 0 for a
// symbol that does not occur, 1 to max_length for one that does, rarer symbols never
// shorter than more frequent ones. The code is always complete (the Kraft sum is exactly 1),
// which every deflate decoder accepts: when fewer than two symbols occur, symbol 0 or 1 joins
// them as an unused partner, and both get length 1.
// Requires 2 <= freq.size() and freq.size() <= 2^max_length.
void code_lengths(std::span<const uint32_t> freq, int max_length, std::span<uint8_t> lengths);

// The canonical code of RFC 1951 section 3.2.2 for these lengths (at most 15 bits), each code
// bit-reversed so that it can be written least significant bit first.
void canonical_codes(std::span<const uint8_t> lengths, std::span<uint16_t> codes);

}  // namespace flate::huffman
