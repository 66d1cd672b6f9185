// A TrueType font read with FreeType, at one size, unhinted.
//
// Every outline coordinate, advance and kerning value v in font units is scaled to the
// nearest 1/64 pixel of v * size * 64 / unitsPerEm, halves away from zero: the glyph shapes
// are exactly the font's, not FreeType's rounding of them.
//
// The file stays open for the face's life and is read as FreeType needs it: the tables it
// parses when the face is loaded, then each glyph when it is first asked for. Most of a font
// is glyphs a label never uses, which are never read. Reads go through the descriptor, not a
// mapping of the file, so that a file cut short while in use fails a read rather than
// killing the process.
//
// LIMITATIONS
// - Each face holds a file descriptor open while it lives.
// - A font rewritten in place (same inode) while a face uses it may give glyphs of both
//   versions; one replaced by rename is not seen, the face reading the file it opened.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "io/status.hpp"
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

class truetype_face;

// A face, or why there is none: the status names the file.
struct loaded_face {
    std::unique_ptr<truetype_face> face;
    io::status status;
};

// Opens the file at `path` and parses its tables, for a face of `points` at 72 dpi (an em of
// `points` pixels); from a font collection the first font is taken. No face when the file
// cannot be read or is not a TrueType font with quadratic outlines and a Unicode character
// map, nor when memory runs out while it is parsed.
loaded_face load_font_face(const std::string& path, double points);

class truetype_face {
public:
    ~truetype_face();

    // The glyph of character c with its outline shifted right by `shift_64` (1/64 pixel), or
    // nothing when the font's outline of it is unusable. Each character's glyph is read from
    // the file once, at its first call, and kept: a later call for it reads nothing and
    // cannot fail to. When the file cannot be read, or FreeType runs out of memory reading
    // it (as when the face is loaded), status() says why, and from then on every glyph not
    // read before is nothing.
    std::optional<glyph> glyph_of(char32_t c, int64_t shift_64) const;
    // Fine, or the first read of the file that failed, found it shorter than when it was
    // opened, or ran out of memory, since the face was loaded: whatever the face gave since
    // is not the font's.
    const io::status& status() const { return status_; }
    // The glyph the font's character map gives character c, 0 (the missing glyph) for none.
    unsigned glyph_index(char32_t c) const;
    // The em in 1/64 pixel.
    int64_t em_64() const { return em_64_; }
    // The kerning between two characters in 1/64 pixel, 0 without a value.
    int64_t kerning(char32_t left, char32_t right) const;
    // The distance between baselines in 1/64 pixel.
    int64_t line_height() const;

private:
    friend loaded_face load_font_face(const std::string& path, double points);
    struct freetype;
    truetype_face(std::unique_ptr<freetype> ft, std::string path);
    int64_t scale(int64_t font_units) const;
    std::optional<glyph> read_glyph(char32_t c) const;

    std::unique_ptr<freetype> ft_;
    mutable std::map<char32_t, std::optional<glyph>> glyphs_;  // each as first read, unshifted
    kern_table kern_;
    int64_t em_64_ = 0;  // the em in 1/64 pixel
    int64_t units_per_em_ = 0;
    std::string path_;
    mutable io::status status_;
};

}  // namespace text
