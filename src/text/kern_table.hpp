// Pair kerning from a TrueType `kern` table: version 0, its first subtable, when that is a
// format 0 table of horizontal kerning values.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace text {

class kern_table {
public:
    kern_table() = default;
    // Reads the table's bytes. Anything unexpected (another version, another format, vertical
    // or cross-stream values, a table cut short) leaves it empty: no kerning.
    explicit kern_table(std::span<const uint8_t> table);

    // The kerning value of the glyph pair in font units, 0 when the pair is absent.
    int value(uint16_t left, uint16_t right) const;

private:
    struct pair {
        uint32_t key;  // left << 16 | right
        int16_t value;
    };
    std::vector<pair> pairs_;  // sorted by key
};

}  // namespace text
