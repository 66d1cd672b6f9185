// A TrueType font read with FreeType, at one size, unhinted.
//
// Every outline coordinate, advance and kerning value v in font units is scaled to the
// nearest 1/64 pixel of v * size * 64 / unitsPerEm, halves away from zero: the glyph shapes
// are exactly the font's, not FreeType's rounding of them.
//
// The file is read whole for every face, into a buffer that outlives the face and serves the
// next one, so that loading the font for each sheet does not touch fresh memory each time.
//
// LIMITATIONS
// - The buffer of the largest font loaded so far (at most 64 MiB) is kept until the process
//   ends.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "text/kern_table.hpp"

namespace text {

// A TrueType contour point in 1/64 pixel, y up, relative to the glyph origin. Two
// consecutive off-curve points imply an on-curve point midway between them.
struct outline_point {
    int64_t x, y;
    bool on_curve;
};

struct glyph {
    std::vector<std::vector<outline_point>> contours;
    int64_t advance;  // 1/64 pixel
};

class truetype_face {
public:
    // Reads the whole file and parses it; from a font collection the first font is taken.
    // Returns null with `reason` set when the file cannot be read or is not a TrueType font
    // with quadratic outlines and a Unicode character map.
    static std::unique_ptr<truetype_face> load(const std::string& path, double pixels_per_em, std::string& reason);
    ~truetype_face();

    // The glyph of character c with its outline shifted right by `shift_64` (1/64 pixel), or
    // nothing when its outline cannot be loaded. Throws std::bad_alloc when memory runs out.
    std::optional<glyph> glyph_of(char32_t c, int64_t shift_64) const;
    // The kerning between two characters in 1/64 pixel, 0 without a value.
    int64_t kerning(char32_t left, char32_t right) const;
    // The distance between baselines in 1/64 pixel.
    int64_t line_height() const;

private:
    struct freetype;
    explicit truetype_face(std::unique_ptr<freetype> ft);
    int64_t scale(int64_t font_units) const;

    std::unique_ptr<freetype> ft_;
    kern_table kern_;
    int64_t em_64_ = 0;  // the em in 1/64 pixel
    int64_t units_per_em_ = 0;
};

}  // namespace text
