// The tokens of a deflate stream (RFC 1951) and the symbols that code them.
//
// A token is a literal byte, a match (a length of 3 to 258 and a distance of 1 to 32,768),
// or one of two kinds that only zero runs make and that the block writer knows to be zeros:
// a zero match (a match at distance 1 whose bytes are zeros) and a zero series (count
// matches of 258 at distance 1, half of a sheet's matches in one token).
#pragma once

#include <array>
#include <cstdint>

namespace flate {

inline constexpr uint32_t min_match = 3, max_match = 258;
inline constexpr uint32_t window_size = 32768;
inline constexpr int litlen_symbols = 286, dist_symbols = 30, end_of_block = 256;

enum class token_kind : uint8_t { literal, match, zero_match, zero_series };

struct token {
    token_kind kind;
    uint16_t value;     // the byte of a literal, the length of a match, the count of a series
    uint16_t distance;  // a match's; 1 for zeros, 0 for a literal
};

inline token literal(uint8_t byte) { return {token_kind::literal, byte, 0}; }

// A symbol and the extra bits that follow its code.
struct symbol {
    uint16_t index;
    uint8_t extra_bits;
    uint16_t extra;
};

// RFC 1951 3.2.5, symbols 257 to 285: the first length of each and its extra bits.
inline constexpr std::array<uint16_t, 29> length_base = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                                         31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
inline constexpr std::array<uint8_t, 29> length_extra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                         2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
// Distance symbols 0 to 29.
inline constexpr std::array<uint16_t, 30> distance_base = {1,   2,   3,   4,    5,    7,    9,    13,    17,    25,
                                                           33,  49,  65,  97,   129,  193,  257,  385,   513,   769,
                                                           1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
inline constexpr std::array<uint8_t, 30> distance_extra = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                           6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

namespace detail {

// For every length - 3: its symbol less 257. Each symbol takes the lengths from its base to
// the next one's, but 284 stops at 257: 258 is 285's alone.
constexpr std::array<uint8_t, 256> length_index() {
    std::array<uint8_t, 256> t{};
    for (uint8_t s = 0; s < 28; ++s) {
        for (uint32_t len = length_base[s]; len < length_base[s + 1u]; ++len) t[len - 3] = s;
    }
    t[max_match - 3] = 28;
    return t;
}

// Distances 1 to 256 by distance - 1, and beyond by 256 + (distance - 1) / 128: from 257 on
// every symbol's span is a multiple of 128.
constexpr std::array<uint8_t, 512> distance_index() {
    std::array<uint8_t, 512> t{};
    for (uint8_t s = 0; s < 30; ++s) {
        uint32_t end = s + 1 < 30 ? distance_base[s + 1u] : window_size + 1;
        for (uint32_t d = distance_base[s]; d < end; ++d) t[d <= 256 ? d - 1 : 256 + ((d - 1) >> 7)] = s;
    }
    return t;
}

inline constexpr std::array<uint8_t, 256> length_table = length_index();
inline constexpr std::array<uint8_t, 512> distance_table = distance_index();

}  // namespace detail

// length in [3, 258].
inline symbol length_symbol(uint32_t length) {
    uint8_t s = detail::length_table[length - min_match];
    return {uint16_t(257 + s), length_extra[s], uint16_t(length - length_base[s])};
}

// distance in [1, 32768].
inline symbol distance_symbol(uint32_t distance) {
    uint8_t s = detail::distance_table[distance <= 256 ? distance - 1 : 256 + ((distance - 1) >> 7)];
    return {s, distance_extra[s], uint16_t(distance - distance_base[s])};
}

// How often each symbol occurs in a block, the end of block included.
struct histogram {
    std::array<uint32_t, litlen_symbols> litlen{};
    std::array<uint32_t, dist_symbols> dist{};

    void count(token t) {
        switch (t.kind) {
            case token_kind::literal: ++litlen[t.value]; break;
            case token_kind::zero_series:
                litlen[285] += t.value;
                dist[0] += t.value;
                break;
            default:
                ++litlen[length_symbol(t.value).index];
                ++dist[distance_symbol(t.distance).index];
        }
    }
};

}  // namespace flate
