/*
 * Reads kerning pairs into an array sorted once at construction, so that each later lookup is a
 * binary search.
 */
#include "text/kern_table.hpp"

#include <algorithm>

namespace text {

namespace {

// Big-endian and without a bounds check: the caller must have compared the table's size with `at +
// 2` first.
uint16_t u16(std::span<const uint8_t> b, size_t at) { return uint16_t(b[at] << 8 | b[at + 1]); }

}  // namespace

kern_table::kern_table(std::span<const uint8_t> t) {
    constexpr size_t header = 4, sub_header = 14, pair_size = 6;
    if (t.size() < header + sub_header || u16(t, 0) != 0 || u16(t, 2) == 0) return;
    uint16_t coverage = u16(t, header + 4);
    bool horizontal = coverage & 1, minimum = coverage & 2, cross_stream = coverage & 4;
    if (u16(t, header) != 0 || coverage >> 8 != 0 || !horizontal || minimum || cross_stream) return;
    size_t count = u16(t, header + 6);
    // The subtable's own 16-bit length overflows in large tables, so only the table's bounds count.
    if (t.size() < header + sub_header + count * pair_size) return;
    pairs_.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        size_t at = header + sub_header + i * pair_size;
        pairs_.push_back({uint32_t(u16(t, at)) << 16 | u16(t, at + 2), int16_t(u16(t, at + 4))});
    }
    // Stable, so that of pairs with equal keys the first in the table stays first, and that is the
    // one lower_bound finds in value().
    std::stable_sort(pairs_.begin(), pairs_.end(), [](pair a, pair b) { return a.key < b.key; });
}

int kern_table::value(uint16_t left, uint16_t right) const {
    // Packed as in the constructor: left 3 and right 5 give 0x00030005.
    uint32_t key = uint32_t(left) << 16 | right;
    auto it = std::lower_bound(pairs_.begin(), pairs_.end(), key, [](pair p, uint32_t k) { return p.key < k; });
    return it != pairs_.end() && it->key == key ? it->value : 0;
}

}  // namespace text
