/*
 * Makes altered copies of DejaVu Sans in memory. The builders end in dejavu_with, which reads and
 * parses the font, hands it to an edit and builds the bytes again; with_glyphs edits glyphs
 * through it, and the helpers for points, reversed contours and composites go through with_glyphs.
 * The table in all() pairs a name with a function that makes the font and the expected reason, so
 * no font is built until its function is called. Glyph numbers come from index_of.
 */
#include "crafted_fonts.hpp"

#include <cmath>
#include <fstream>
#include <map>
#include <stdexcept>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace crafted_fonts {

namespace {

using sfnt_edit::bytes;
using sfnt_edit::point;

// FreeType and the byte reader both open this path. If FreeType can't, the index map stays empty
// and index_of throws.
const std::string dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// The space is not among these, as it has no ink to change; the kerning case adds it itself.
const std::string every_character = "Layer01234", digits = "01234";
const std::string no_ink = "has almost no ink", alike = "are drawn alike", piled = "run together";

// DejaVu Sans's glyph of the character, as FreeType reads its character map.
unsigned index_of(char c) {
    // Filled once, on the first call, and kept for the rest of the run.
    static const std::map<char, unsigned> indices = [] {
        std::map<char, unsigned> m;
        FT_Library lib;
        FT_Init_FreeType(&lib);
        FT_Face face;
        if (FT_New_Face(lib, dejavu.c_str(), 0, &face) == 0) {
            // FreeType gives 0, the missing glyph, for a character the font doesn't map. '~' is
            // 126, so ch can step past it without overflowing a signed char.
            for (char ch = ' '; ch <= '~'; ++ch) m[ch] = FT_Get_Char_Index(face, FT_ULong(ch));
        }
        // This also frees the face, which belongs to the library.
        FT_Done_FreeType(lib);
        return m;
    }();
    // A character outside ' ' to '~' throws std::out_of_range.
    return indices.at(c);
}

bytes dejavu_with(const std::function<void(sfnt_edit::font&)>& edit) {
    // The file is read afresh on each call, so one font's edits can't reach another.
    std::ifstream in(dejavu, std::ios::binary);
    sfnt_edit::font f = sfnt_edit::parse(bytes(std::istreambuf_iterator<char>(in), {}));
    edit(f);
    return sfnt_edit::build(f);
}

// DejaVu Sans with the glyph of each of `characters` made from the font's glyphs by `make`.
bytes with_glyphs(const std::string& characters, const std::function<bytes(char, const std::vector<bytes>&)>& make) {
    return dejavu_with([&](sfnt_edit::font& f) {
        const std::vector<bytes> original = sfnt_edit::glyphs(f);
        std::vector<bytes> edited = original;
        // `make` is given the original glyphs, not the edited ones, so the order of `characters`
        // doesn't change the result.
        for (char c : characters) edited.at(index_of(c)) = make(c, original);
        sfnt_edit::set_glyphs(f, edited);
    });
}

// The glyph of each of `characters` with each point moved by `move`.
bytes with_points(const std::string& characters, const std::function<point(point)>& move) {
    return with_glyphs(characters, [&](char c, const std::vector<bytes>& g) {
        sfnt_edit::contours outline = sfnt_edit::outline_of(g[index_of(c)]);
        for (auto& contour : outline) {
            for (point& p : contour) p = move(p);
        }
        return sfnt_edit::simple_glyph(outline);
    });
}

// Each contour followed by its reverse: every spot wound once each way, zero in all.
bytes with_reversed_contours(const std::string& characters) {
    return with_glyphs(characters, [](char c, const std::vector<bytes>& g) {
        sfnt_edit::contours outline = sfnt_edit::outline_of(g[index_of(c)]);
        // n is fixed before the loop because the outline grows inside it; testing against the live
        // size would never end.
        for (size_t k = 0, n = outline.size(); k < n; ++k) outline.emplace_back(outline[k].rbegin(), outline[k].rend());
        return sfnt_edit::simple_glyph(outline);
    });
}

// The digits `digits` as composites of '1' moved by (dx, dy) and scaled.
bytes digits_as_1(const std::string& digits, int dx, int dy, double scale) {
    return with_glyphs(digits, [=](char, const std::vector<bytes>&) {
        // The composite refers to '1' by its index, so the lists passed in leave '1' out: it would
        // otherwise refer to itself.
        return sfnt_edit::composite_glyph({{index_of('1'), dx, dy, scale}});
    });
}

std::vector<crafted_font> all() {
    return {
        {"each_contour_and_its_reverse", [] { return with_reversed_contours(every_character); }, no_ink},
        {"three_points_in_a_line", [] {
             return with_glyphs(every_character, [](char, const std::vector<bytes>&) {
                 // The contour closes along the same straight line, so it encloses no area though
                 // its points differ.
                 return sfnt_edit::simple_glyph({{{100, 0}, {400, 300}, {700, 600}}});
             });
         }, no_ink},
        {"every_point_on_one_spot", [] { return with_points(every_character, [](point p) { return point{300, 300, p.on_curve}; }); }, no_ink},
        {"composites_scaled_to_nothing", [] {
             return with_glyphs(every_character, [](char, const std::vector<bytes>&) {
                 return sfnt_edit::composite_glyph({{index_of('H'), 0, 0, 0}});
             });
         }, no_ink},
        {"glyphs_a_two_hundredth_of_their_size", [] {
             return with_points(every_character, [](point p) {
                 // Rounding to whole units collapses most detail: 1400 becomes 7 and 90 becomes 0.
                 return point{int(std::lround(p.x / 200.0)), int(std::lround(p.y / 200.0)), p.on_curve};
             });
         }, no_ink},
        {"only_the_digits_without_ink", [] { return with_reversed_contours(digits); }, "the glyph for '3' " + no_ink},
        {"digits_composites_of_1", [] { return digits_as_1("0234", 0, 0, 1); }, "'0' and '1' " + alike},
        {"digits_copies_of_1", [] {
             return with_glyphs("0234", [](char, const std::vector<bytes>& g) { return g[index_of('1')]; });
         }, "'0' and '1' " + alike},
        {"3_one_unit_from_1", [] {
             return with_glyphs("3", [](char, const std::vector<bytes>& g) {
                 sfnt_edit::contours outline = sfnt_edit::outline_of(g[index_of('1')]);
                 // Points right of x = 600 go one unit right and the others one left, so the
                 // outline differs from '1' everywhere, yet by a single unit.
                 for (point& p : outline[0]) p.x += p.x > 600 ? 1 : -1;
                 return sfnt_edit::simple_glyph(outline);
             });
         }, "'1' and '3' " + alike},
        {"3_as_1_moved_and_shrunk", [] { return digits_as_1("3", 150, -100, 0.8); }, "'1' and '3' " + alike},
        {"e_drawn_as_a", [] {
             return with_glyphs("e", [](char, const std::vector<bytes>&) { return sfnt_edit::composite_glyph({{index_of('a')}}); });
         }, "'a' and 'e' " + alike},
        {"every_advance_one_unit", [] {
             return dejavu_with([](sfnt_edit::font& f) {
                 // hhea holds the number of full hmtx records at this offset. Each record is 4
                 // bytes with the advance first, so the side bearings stay as they are; glyphs
                 // past the last record share its advance.
                 const size_t metrics = sfnt_edit::get_u16(f.tables["hhea"], 34);
                 for (size_t i = 0; i < metrics; ++i) sfnt_edit::put_u16(f.tables["hmtx"], 4 * i, 1);
             });
         }, piled},
        {"kerning_of_minus_1200_on_every_pair", [] {
             return dejavu_with([](sfnt_edit::font& f) {
                 std::map<std::pair<unsigned, unsigned>, int> pairs;
                 // Ten characters and the space, in both orders and with themselves, make 121
                 // pairs.
                 for (char a : every_character + " ") {
                     for (char b : every_character + " ") pairs[{index_of(a), index_of(b)}] = -1200;
                 }
                 f.tables["kern"] = sfnt_edit::kern_table(pairs);
             });
         }, piled},
    };
}

}  // namespace

const std::vector<crafted_font>& unreadable() {
    // Kept for the whole run, so the references that named() returns stay valid.
    static const std::vector<crafted_font> fonts = all();
    return fonts;
}

bytes without_character(char c) {
    return dejavu_with([c](sfnt_edit::font& f) {
        std::vector<std::pair<char, unsigned>> map;
        for (char ch = ' '; ch <= '~'; ++ch) {
            // The new map holds only ' ' to '~', so characters beyond that range lose their glyphs
            // too.
            if (ch != c) map.push_back({ch, index_of(ch)});
        }
        f.tables["cmap"] = sfnt_edit::cmap_table(map);
    });
}

bytes reaching_2_em_out(char c) {
    return with_glyphs(std::string(1, c), [c](char, const std::vector<bytes>& g) {
        sfnt_edit::contours outline = sfnt_edit::outline_of(g[index_of(c)]);
        // At 2048 units to the em, 4096 is 2 em. The square is added to the glyph's own outline,
        // which stays.
        outline.push_back({{4096, 0}, {4196, 0}, {4196, 100}, {4096, 100}});
        return sfnt_edit::simple_glyph(outline);
    });
}

const crafted_font& named(const std::string& name) {
    for (const crafted_font& f : unreadable()) {
        if (f.name == name) return f;
    }
    // There is no entry to refer to, so a mistyped name stops the test here.
    throw std::invalid_argument("no crafted font " + name);
}

}  // namespace crafted_fonts
