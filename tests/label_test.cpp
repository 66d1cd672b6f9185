// A sheet's label laid out once for all its outputs: in the font when it can draw the label
// within the label's room, otherwise in the built-in face, with the reason naming the font.
// The hostile fonts are made here from real ones, each damaged in one way.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <random>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "design/shapes.hpp"
#include "scratch_dir.hpp"
#include "sfnt_edit.hpp"
#include "text/label.hpp"

namespace {

using sfnt_edit::bytes;
using test_support::scratch_dir;

const std::string iosevka = std::string(SOURCE_DIR) + "/assets/iosevka-heavy.ttf";
const std::string dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

bytes read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return bytes(std::istreambuf_iterator<char>(in), {});
}

void put_u32(bytes& b, size_t at, uint32_t v) {
    sfnt_edit::put_u16(b, at, uint16_t(v >> 16)), sfnt_edit::put_u16(b, at + 2, uint16_t(v));
}

void append_u16(bytes& b, uint16_t v) { b.push_back(uint8_t(v >> 8)), b.push_back(uint8_t(v)); }

// The glyph FreeType's own reading of the font gives a character.
unsigned glyph_of(const std::string& font, char c) {
    FT_Library lib;
    FT_Init_FreeType(&lib);
    FT_Face face;
    unsigned index = FT_New_Face(lib, font.c_str(), 0, &face) == 0 ? FT_Get_Char_Index(face, FT_ULong(uint8_t(c))) : 0;
    FT_Done_FreeType(lib);
    return index;
}

// A Unicode character map (format 4) of exactly these characters and glyphs.
bytes cmap_of(const std::vector<std::pair<char, unsigned>>& map) {
    std::vector<std::pair<char, unsigned>> sorted = map;
    std::sort(sorted.begin(), sorted.end());
    const uint16_t segments = uint16_t(sorted.size() + 1);
    bytes sub;
    append_u16(sub, 4), append_u16(sub, 0), append_u16(sub, 0), append_u16(sub, uint16_t(2 * segments));
    append_u16(sub, 0), append_u16(sub, 0), append_u16(sub, 0);  // search hints, unused by readers
    for (auto [c, g] : sorted) append_u16(sub, uint8_t(c));
    append_u16(sub, 0xffff), append_u16(sub, 0);
    for (auto [c, g] : sorted) append_u16(sub, uint8_t(c));
    append_u16(sub, 0xffff);
    for (auto [c, g] : sorted) append_u16(sub, uint16_t(g - uint8_t(c)));
    append_u16(sub, 1);
    for (size_t i = 0; i < segments; ++i) append_u16(sub, 0);
    sfnt_edit::put_u16(sub, 2, uint16_t(sub.size()));
    bytes cmap;
    append_u16(cmap, 0), append_u16(cmap, 1), append_u16(cmap, 3), append_u16(cmap, 1);
    append_u16(cmap, 0), append_u16(cmap, 12);
    cmap.insert(cmap.end(), sub.begin(), sub.end());
    return cmap;
}

// The glyph offsets of a font's loca table, numGlyphs + 1 of them.
std::vector<uint32_t> offsets(const sfnt_edit::font& f) {
    const bytes& loca = f.tables.at("loca");
    const bool long_offsets = sfnt_edit::get_u16(f.tables.at("head"), 50) == 1;
    std::vector<uint32_t> at;
    for (size_t i = 0; i + (long_offsets ? 4 : 2) <= loca.size(); i += long_offsets ? 4 : 2) {
        at.push_back(long_offsets ? uint32_t(sfnt_edit::get_u16(loca, i)) << 16 | sfnt_edit::get_u16(loca, i + 2)
                                  : uint32_t(sfnt_edit::get_u16(loca, i)) * 2);
    }
    return at;
}

// The font with glyph `gid` replaced by one closed contour of `points` points on a star
// within its em, on the curve or, with `curved`, all off it: a chain of quadratic curves
// swinging most of an em across, between the star's points. Its glyph table and long
// locations are rebuilt.
bytes with_many_points(const std::string& font, unsigned gid, int points, bool curved = false) {
    sfnt_edit::font f = sfnt_edit::parse(read(font));
    const std::vector<uint32_t> at = offsets(f);
    bytes star;
    append_u16(star, 1), append_u16(star, 0), append_u16(star, 0), append_u16(star, 1000), append_u16(star, 1000);
    append_u16(star, uint16_t(points - 1)), append_u16(star, 0);
    star.insert(star.end(), size_t(points), curved ? 0x00 : 0x01);
    int16_t last[2] = {0, 0};
    for (int axis = 0; axis < 2; ++axis) {
        for (int k = 0; k < points; ++k) {
            const double a = 2 * 3.141592653589793 * k / points, r = curved ? (k % 2 ? 50 : 1400) : (k % 2 ? 300 : 500);
            const auto v = int16_t((axis == 0 && curved ? 1000 : 500) + r * (axis == 0 ? std::cos(a) : std::sin(a)));
            append_u16(star, uint16_t(v - last[axis])), last[axis] = v;
        }
    }
    bytes glyf, loca;
    for (size_t g = 0; g + 1 < at.size(); ++g) {
        loca.resize(loca.size() + 4), put_u32(loca, loca.size() - 4, uint32_t(glyf.size()));
        if (g == gid) {
            glyf.insert(glyf.end(), star.begin(), star.end());
        } else {
            glyf.insert(glyf.end(), f.tables["glyf"].begin() + at[g], f.tables["glyf"].begin() + at[g + 1]);
        }
        glyf.resize((glyf.size() + 3) / 4 * 4);
    }
    loca.resize(loca.size() + 4), put_u32(loca, loca.size() - 4, uint32_t(glyf.size()));
    f.tables["glyf"] = glyf, f.tables["loca"] = loca;
    sfnt_edit::put_u16(f.tables["head"], 50, 1);
    sfnt_edit::put_u16(f.tables["maxp"], 6, uint16_t(std::max<int>(points, sfnt_edit::get_u16(f.tables["maxp"], 6))));
    return sfnt_edit::build(f);
}

bytes edited(const std::string& font, const std::function<void(sfnt_edit::font&)>& edit) {
    sfnt_edit::font f = sfnt_edit::parse(read(font));
    edit(f);
    return sfnt_edit::build(f);
}

struct font_case {
    const char* name;
    std::function<bytes()> make;
    std::string reason;  // a part of the reason, or empty when the font draws the label
};

void PrintTo(const font_case& c, std::ostream* os) { *os << c.name; }

class sheet_label : public testing::TestWithParam<font_case> {};

// Layer 3's label as the sheet has it, in its room between the outline and the grid.
const design::label& layer_3() {
    static const std::vector<design::shape> shapes = design::sheet_shapes(3);
    return *design::label_of(shapes);
}

TEST_P(sheet_label, is_in_the_font_only_when_the_font_can_draw_it) {
    const font_case& c = GetParam();
    scratch_dir dir;
    const std::string path = dir.file("font.ttf", c.make());
    const text::sheet_label label = text::lay_out_label(layer_3(), 0, path);
    EXPECT_EQ(label.label.text, "Layer 3");
    if (c.reason.empty()) {
        EXPECT_EQ(label.font.message(), "");
        EXPECT_EQ(label.glyphs.glyphs.size(), 7u);
        EXPECT_TRUE(label.glyphs.cells.empty());
        return;
    }
    EXPECT_EQ(label.font.file(), path);
    EXPECT_NE(label.font.reason().find(c.reason), std::string::npos) << label.font.reason();
    EXPECT_TRUE(label.glyphs.glyphs.empty()) << "in the font despite its fault";
    EXPECT_EQ(label.glyphs.cells.size(), 7u) << "the built-in face's cells";
}

INSTANTIATE_TEST_SUITE_P(
    fonts, sheet_label,
    testing::Values(
        font_case{"iosevka", [] { return read(iosevka); }, ""},
        font_case{"dejavu_sans", [] { return read(dejavu); }, ""},
        font_case{"no_glyphs", [] { return edited(dejavu, [](sfnt_edit::font& f) { sfnt_edit::put_u16(f.tables["maxp"], 4, 0); }); },
                  "no glyph for 'L'"},
        font_case{"locations_past_the_end", [] {
                      return edited(dejavu, [](sfnt_edit::font& f) {
                          bytes& loca = f.tables["loca"];
                          for (size_t i = 2; i < loca.size(); i += 2) sfnt_edit::put_u16(loca, i, 0xfff0);
                      });
                  }, "the glyph for 'L'"},
        font_case{"every_glyph_empty", [] {
                      return edited(dejavu, [](sfnt_edit::font& f) { std::fill(f.tables["loca"].begin(), f.tables["loca"].end(), 0); });
                  }, "has no outline"},
        font_case{"shuffled_locations", [] {
                      return edited(dejavu, [](sfnt_edit::font& f) {
                          bytes& loca = f.tables["loca"];
                          std::vector<uint16_t> at;
                          for (size_t i = 0; i < loca.size(); i += 2) at.push_back(sfnt_edit::get_u16(loca, i));
                          std::shuffle(at.begin() + 1, at.end() - 1, std::mt19937(3));
                          for (size_t i = 0; i < at.size(); ++i) sfnt_edit::put_u16(loca, 2 * i, at[i]);
                      });
                  }, "the glyph for"},
        font_case{"two_digits_on_one_glyph", [] {
                      return edited(dejavu, [](sfnt_edit::font& f) {
                          std::vector<std::pair<char, unsigned>> map;
                          for (char c : std::string("Layer 0124")) map.push_back({c, glyph_of(dejavu, c)});
                          map.push_back({'3', glyph_of(dejavu, '1')});
                          f.tables["cmap"] = cmap_of(map);
                      });
                  }, "'1' and '3' share one glyph"},
        font_case{"a_digit_missing", [] {
                      return edited(dejavu, [](sfnt_edit::font& f) {
                          std::vector<std::pair<char, unsigned>> map;
                          for (char c : std::string("Layer 0124")) map.push_back({c, glyph_of(dejavu, c)});
                          f.tables["cmap"] = cmap_of(map);
                      });
                  }, "no glyph for '3'"},
        font_case{"an_em_of_16_units", [] {
                      return edited(dejavu, [](sfnt_edit::font& f) { sfnt_edit::put_u16(f.tables["head"], 18, 16); });
                  }, "out of proportion to the em"},
        font_case{"a_glyph_of_1200_points", [] { return with_many_points(dejavu, glyph_of(dejavu, 'y'), 1200); },
                  "the glyph for 'y' has over 1000 points"},
        // 'a' and 'y' of 999 curves each, every curve swinging most of the em across: some 12
        // points each where the outline is flattened.
        font_case{"a_label_of_too_many_points_to_draw", [] {
                      scratch_dir dir;
                      const std::string step = dir.file("step.ttf", with_many_points(dejavu, glyph_of(dejavu, 'a'), 999, true));
                      return with_many_points(step, glyph_of(step, 'y'), 999, true);
                  }, "the label's outline takes over 20000 points to draw"}),
    [](const auto& info) { return std::string(info.param.name); });

// A label whose glyphs would leave its room is in the built-in face, whose small cells stay
// at its origin; within the room, the same font draws it.
TEST(sheet_label, leaves_the_font_for_a_room_it_does_not_fit) {
    design::label cramped = layer_3();
    cramped.room.bottom = cramped.origin.Y;  // the descender of 'y' goes below
    const text::sheet_label label = text::lay_out_label(cramped, 0, dejavu);
    EXPECT_EQ(label.font.message(), dejavu + ": the label does not fit between the outline and the grid on the paper");
    EXPECT_TRUE(label.glyphs.glyphs.empty());
    design::label roomy = layer_3();
    roomy.origin.X = 200;  // 7 glyphs from 200 mm on leave A4's 210
    EXPECT_FALSE(text::lay_out_label(roomy, 0, dejavu).font.ok());
}

}  // namespace
