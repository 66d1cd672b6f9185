// Takes TrueType files apart into their tables and puts them back together, for making
// edited and damaged fonts and font collections in the tests.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace sfnt_edit {

using bytes = std::vector<uint8_t>;

struct font {
    uint32_t version = 0;
    std::map<std::string, bytes> tables;  // by tag
};

font parse(const bytes& file);
bytes build(const font& f);
// A TrueType collection ('ttcf' version 1) of the fonts, in order.
bytes collection(const std::vector<font>& fonts);

// A Unicode character map (format 4) of exactly these characters and glyph indices.
bytes cmap_table(const std::vector<std::pair<char, unsigned>>& map);

void put_u16(bytes& b, size_t at, uint16_t v);
uint16_t get_u16(const bytes& b, size_t at);

// Glyphs: each glyph's bytes by index, as the locations cut the glyph table.
std::vector<bytes> glyphs(const font& f);
// The glyph table and long locations made from each glyph's bytes, and maxp's largest points
// and contours of a simple glyph raised to what these hold.
void set_glyphs(font& f, const std::vector<bytes>& glyphs);

// A point of a simple glyph, in font units, y up.
struct point {
    int x, y;
    bool on_curve = true;
};
using contours = std::vector<std::vector<point>>;

// The contours of a simple glyph's bytes (none for an empty or composite glyph), and the
// bytes of a simple glyph of these contours, without instructions.
contours outline_of(const bytes& glyph);
bytes simple_glyph(const contours& c);

// A composite glyph's component: glyph `index` moved by (dx, dy) font units and scaled by
// `scale` (a multiple of 1/16384 from -2 to 2).
struct component {
    unsigned index;
    int dx = 0, dy = 0;
    double scale = 1;
};
bytes composite_glyph(const std::vector<component>& parts);

// A kern table (version 0, one format 0 subtable of horizontal values) of these pairs of
// glyph indices.
bytes kern_table(const std::map<std::pair<unsigned, unsigned>, int>& pairs);

}  // namespace sfnt_edit
