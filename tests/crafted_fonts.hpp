// Label fonts whose every glyph passes the checks of its points yet prints a label no one can
// read: DejaVu Sans with the glyphs of the labels' characters made to leave no ink, drawn
// alike, or piled on each other.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "sfnt_edit.hpp"

namespace crafted_fonts {

struct crafted_font {
    const char* name;
    std::function<sfnt_edit::bytes()> make;
    std::string reason;  // a part of the reason it is refused for "Layer 3"
};

inline void PrintTo(const crafted_font& f, std::ostream* os) { *os << f.name; }

// Every kind: no area in its several forms, digits alike in theirs, glyphs piled up by their
// advances and by kerning.
const std::vector<crafted_font>& unreadable();

// The one of them named `name`.
const crafted_font& named(const std::string& name);

// DejaVu Sans whose character map leaves `c` out, so that it has no glyph for it.
sfnt_edit::bytes without_character(char c);
// DejaVu Sans with a speck 2 em to the right of the glyph of `c`, beyond a glyph's reach.
sfnt_edit::bytes reaching_2_em_out(char c);

}  // namespace crafted_fonts
