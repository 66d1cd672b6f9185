// A sheet's label laid out once for all its outputs: in the font when it can draw the label
// within the label's room with ink that can be read, otherwise in the built-in face, with
// the reason naming the font. The hostile fonts are made here from real ones, each damaged
// in one way; real fonts label every layer with their ink well clear of the bounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <filesystem>
#include <random>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "crafted_fonts.hpp"
#include "design/limits.hpp"
#include "design/shapes.hpp"
#include "laid_out.hpp"
#include "scratch_dir.hpp"
#include "sfnt_edit.hpp"
#include "text/label.hpp"
#include "text/label_ink.hpp"

namespace {

using sfnt_edit::bytes;
using test_support::scratch_dir;

const std::string iosevka = std::string(SOURCE_DIR) + "/assets/iosevka-heavy.ttf";
const std::string dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

bytes read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return bytes(std::istreambuf_iterator<char>(in), {});
}

// The glyph FreeType's own reading of the font gives a character.
unsigned glyph_of(const std::string& font, char c) {
    FT_Library lib;
    FT_Init_FreeType(&lib);
    FT_Face face;
    unsigned index = FT_New_Face(lib, font.c_str(), 0, &face) == 0 ? FT_Get_Char_Index(face, FT_ULong(uint8_t(c))) : 0;
    FT_Done_FreeType(lib);
    return index;
}

// A star of `points` points within the em, on the curve or, with `curved`, all off it: a
// chain of quadratic curves swinging most of an em across, between the star's points.
std::vector<sfnt_edit::point> star(int points, bool curved, int reach = 1) {
    std::vector<sfnt_edit::point> out;
    for (int k = 0; k < points; ++k) {
        const double a = 2 * 3.141592653589793 * k / points, r = (curved ? (k % 2 ? 50 : 1400) : (k % 2 ? 300 : 500)) / reach;
        out.push_back({int((curved ? 1000 : 500) + r * std::cos(a)), int(500 + r * std::sin(a)), !curved});
    }
    return out;
}

// The font with the glyph of `c` made by `edit` from its contours (a simple glyph's).
bytes with_outline(const std::string& font, char c, const std::function<void(sfnt_edit::contours&)>& edit) {
    sfnt_edit::font f = sfnt_edit::parse(read(font));
    std::vector<bytes> glyphs = sfnt_edit::glyphs(f);
    sfnt_edit::contours outline = sfnt_edit::outline_of(glyphs.at(glyph_of(font, c)));
    edit(outline);
    glyphs.at(glyph_of(font, c)) = sfnt_edit::simple_glyph(outline);
    sfnt_edit::set_glyphs(f, glyphs);
    return sfnt_edit::build(f);
}

// The font with the glyph of `c` replaced by one closed contour of `points` points on a star.
bytes with_many_points(const std::string& font, char c, int points, bool curved = false) {
    return with_outline(font, c, [&](sfnt_edit::contours& o) { o = {star(points, curved)}; });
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
    const text::sheet_label label = test_support::laid_out_label(layer_3(), path);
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
                          f.tables["cmap"] = sfnt_edit::cmap_table(map);
                      });
                  }, "'1' and '3' share one glyph"},
        font_case{"a_digit_missing", [] {
                      return edited(dejavu, [](sfnt_edit::font& f) {
                          std::vector<std::pair<char, unsigned>> map;
                          for (char c : std::string("Layer 0124")) map.push_back({c, glyph_of(dejavu, c)});
                          f.tables["cmap"] = sfnt_edit::cmap_table(map);
                      });
                  }, "no glyph for '3'"},
        font_case{"an_em_of_16_units", [] {
                      return edited(dejavu, [](sfnt_edit::font& f) { sfnt_edit::put_u16(f.tables["head"], 18, 16); });
                  }, "out of proportion to the em"},
        font_case{"a_glyph_of_1200_points", [] { return with_many_points(dejavu, 'y', 1200); },
                  "the glyph for 'y' has over 1000 points"},
        // Counted over the glyph, not each contour: two stars of 600, one inside the other.
        font_case{"1200_points_over_two_contours", [] {
                      return with_outline(dejavu, 'y', [](sfnt_edit::contours& o) { o = {star(600, false), star(600, false, 2)}; });
                  }, "the glyph for 'y' has over 1000 points"},
        font_case{"a_glyph_of_no_advance", [] {
                      return edited(dejavu, [](sfnt_edit::font& f) { sfnt_edit::put_u16(f.tables["hmtx"], 4 * glyph_of(dejavu, 'a'), 0); });
                  }, "the glyph for 'a' advances out of proportion to the em"},
        // A speck 2 em to the right of the '3', well inside the room but beyond a glyph's reach.
        font_case{"a_glyph_reaching_2_em_out", [] { return crafted_fonts::reaching_2_em_out('3'); },
                  "the glyph for '3' reaches far beyond the em"},
        // A bump on the 'L' whose ends keep within the room, 1.23 em above the baseline (2,528
        // units), but whose control point, 1.46 em up, does not: the curve peaks at 1.32 em.
        font_case{"a_control_point_outside_the_room", [] {
                      return with_outline(dejavu, 'L', [](sfnt_edit::contours& o) {
                          o.push_back({{100, 2400}, {300, 3000, false}, {500, 2400}});
                      });
                  }, "the label does not fit between the outline and the grid on the paper"},
        // 'a' and 'y' of 999 curves each, every curve swinging most of the em across: some 12
        // points each where the outline is flattened.
        font_case{"a_label_of_too_many_points_to_draw", [] {
                      scratch_dir dir;
                      const std::string step = dir.file("step.ttf", with_many_points(dejavu, 'a', 999, true));
                      return with_many_points(step, 'y', 999, true);
                  }, "the outline of the label takes over 20000 points to draw"}),
    [](const auto& info) { return std::string(info.param.name); });

// A label whose glyphs would leave its room is in the built-in face, whose small cells stay
// at its origin; within the room, the same font draws it.
TEST(sheet_label, leaves_the_font_for_a_room_it_does_not_fit) {
    design::label cramped = layer_3();
    cramped.room.bottom = cramped.origin.Y;  // the descender of 'y' goes below
    const text::sheet_label label = test_support::laid_out_label(cramped, dejavu);
    EXPECT_EQ(label.font.message(), dejavu + ": the label does not fit between the outline and the grid on the paper");
    EXPECT_TRUE(label.glyphs.glyphs.empty());
    design::label roomy = layer_3();
    roomy.origin.X = 200;  // 7 glyphs from 200 mm on leave A4's 210
    EXPECT_FALSE(test_support::laid_out_label(roomy, dejavu).font.ok());
}


// The longest lines of what a sheet was made for on the narrowest listed paper (77 or, centred,
// 86 characters of the tools and 110 of the wallet's sizes, every value to four decimals), in
// the built-in face: every label of every layer within its room, the lines in cells of one
// size; uncentred, from the paper's margin, the cells are still over 2 mm tall (13 rows).
TEST(sheet_labels, in_the_built_in_face_keep_within_their_rooms_for_the_longest_lines_on_a5) {
    design::parameters p{25.4 / 11.5, 1.2345, 0.1234, design::a5, design::pitch_fit::exact};
    p.length = 100.1234, p.height = 120.1234, p.layers = 10, p.corner_radius = 10.1234, p.band = 12.1234, p.pocket_step = 10.1234;
    for (bool centred : {false, true}) {
        p.centred = centred;
        ASSERT_TRUE(design::fits(p)) << centred;
        ASSERT_EQ(design::made_for_sizes(p).size(), 110u);
        for (int layer = 0; layer < p.layers; ++layer) {
            SCOPED_TRACE("layer " + std::to_string(layer) + (centred ? ", centred" : ""));
            const std::vector<text::sheet_label> labels = text::lay_out_labels(design::sheet_shapes(layer, p), "");
            ASSERT_EQ(labels.size(), 3u);
            std::vector<double> rows;  // the height of each line's runs: a row of its cells
            for (const text::sheet_label& l : labels) {
                for (const text::label_glyph& g : l.inked) {
                    for (const text::ink_run& r : g.runs) {
                        const design::bounds& room = l.label.room;
                        ASSERT_TRUE(r.left >= room.left && r.right <= room.right && r.top >= room.top && r.bottom <= room.bottom)
                            << l.label.text;
                        if (&l != &labels.front()) rows.push_back(r.bottom - r.top);
                    }
                }
            }
            ASSERT_FALSE(rows.empty());
            for (double row : rows) EXPECT_NEAR(row, rows.front(), 1e-9);
            if (!centred) EXPECT_GE(13 * rows.front(), 2.0);
        }
    }
}

// FreeSans, whose outlines are cubic, as a TrueType copy with quadratic ones (fontTools'
// cu2qu within one font unit), its glyphs of the printable ASCII characters converted and
// the others left empty; empty when fontTools is not at hand.
std::string free_sans(const scratch_dir& dir) {
    const std::string otf = "/usr/share/fonts/opentype/freefont/FreeSans.otf", ttf = (dir / "FreeSans.ttf").string();
    const char* script = R"(
import sys
from fontTools.ttLib import TTFont, newTable
from fontTools.pens.cu2quPen import Cu2QuPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
f = TTFont(sys.argv[1])
order = f.getGlyphOrder()
cmap = f.getBestCmap()
wanted = {cmap[c] for c in range(32, 127) if c in cmap} | {order[0]}
source = f.getGlyphSet()
glyf = newTable("glyf")
glyf.glyphOrder, glyf.glyphs = order, {}
for name in order:
    pen = TTGlyphPen(source)
    if name in wanted:
        source[name].draw(Cu2QuPen(pen, 1.0, reverse_direction=True))
    glyf.glyphs[name] = pen.glyph()
del f["CFF "]
f["glyf"], f["loca"] = glyf, newTable("loca")
m = f["maxp"]
m.tableVersion = 0x00010000
for k in ["maxTwilightPoints", "maxStorage", "maxFunctionDefs", "maxInstructionDefs", "maxStackElements", "maxSizeOfInstructions", "maxComponentElements"]:
    setattr(m, k, 0)
m.maxZones = 1
f["head"].glyphDataFormat = 0
f["post"].formatType = 3.0
f.sfntVersion = "\x00\x01\x00\x00"
f.save(sys.argv[2])
)";
    const std::string command = "/usr/bin/python3 -c '" + std::string(script) + "' " + otf + " " + ttf + " 2>/dev/null";
    return std::system(command.c_str()) == 0 ? ttf : "";
}

struct real_font {
    const char* name;
    std::function<std::string(const scratch_dir&)> path;  // empty when it cannot be had
    const char* missing = "";                             // why, when it cannot
};

void PrintTo(const real_font& c, std::ostream* os) { *os << c.name; }

class real_label_font : public testing::TestWithParam<real_font> {};

// Every layer's label in the font, and a line of what the sheet was made for: each ink twice
// as far from its bound as it must be.
TEST_P(real_label_font, labels_every_layer_with_ink_to_spare) {
    scratch_dir dir;
    const std::string path = GetParam().path(dir);
    if (path.empty()) GTEST_SKIP() << GetParam().missing;
    design::parameters made_for;
    made_for.pitch = 3.85;
    for (int layer = 0; layer < 5; ++layer) {
        for (const design::shape& s : design::sheet_shapes(layer, layer == 4 ? made_for : design::parameters{})) {
            const auto* l = std::get_if<design::label>(&s.geometry);
            if (!l) continue;
            const text::sheet_label label = test_support::laid_out_label(*l, path);
            EXPECT_EQ(label.font.message(), "") << l->text;
            EXPECT_EQ(label.glyphs.glyphs.size(), l->text.size()) << l->text;
            text::loaded_face f = text::load_font_face(path, l->em * design::label_grid);
            ASSERT_TRUE(f.face);
            const text::label_ink ink = text::ink_of(*f.face, *l);
            EXPECT_GT(ink.least_ink, 2 * text::least_ink) << l->text << ": " << ink.faintest;
            EXPECT_GT(ink.least_difference, 2 * text::least_difference) << l->text << ": " << ink.most_alike;
            EXPECT_LT(ink.most_overlap, text::most_overlap / 2) << l->text << ": " << ink.most_overlapping;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    fonts, real_label_font,
    testing::Values(real_font{"iosevka_heavy", [](const scratch_dir&) { return iosevka; }},
                    real_font{"dejavu_sans", [](const scratch_dir&) { return dejavu; }},
                    real_font{"dejavu_serif", [](const scratch_dir&) { return std::string("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf"); }},
                    real_font{"dejavu_sans_mono", [](const scratch_dir&) { return std::string("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"); }},
                    real_font{"free_sans", free_sans, "FreeSans or fontTools for /usr/bin/python3 is not installed (Debian: fonts-freefont-otf, python3-fonttools)"}),
    [](const auto& info) { return std::string(info.param.name); });

class crafted_label_font : public testing::TestWithParam<crafted_fonts::crafted_font> {};

// Each font made unreadable is refused with its reason, its ink at least twice as far past
// the bound as it needs to be.
TEST_P(crafted_label_font, is_refused_for_its_ink) {
    const crafted_fonts::crafted_font& c = GetParam();
    scratch_dir dir;
    const std::string path = dir.file("font.ttf", c.make());
    const text::sheet_label label = test_support::laid_out_label(layer_3(), path);
    EXPECT_EQ(label.font.file(), path);
    EXPECT_NE(label.font.reason().find(c.reason), std::string::npos) << label.font.reason();
    EXPECT_TRUE(label.glyphs.glyphs.empty());
    text::loaded_face f = text::load_font_face(path, layer_3().em * design::label_grid);
    ASSERT_TRUE(f.face);
    const text::label_ink ink = text::ink_of(*f.face, layer_3());
    if (c.reason.find("no ink") != std::string::npos) EXPECT_LT(ink.least_ink, text::least_ink / 2);
    if (c.reason.find("alike") != std::string::npos) EXPECT_LT(ink.least_difference, text::least_difference / 2);
    if (c.reason.find("together") != std::string::npos) EXPECT_GT(ink.most_overlap, 2 * text::most_overlap);
}

INSTANTIATE_TEST_SUITE_P(fonts, crafted_label_font, testing::ValuesIn(crafted_fonts::unreadable()),
                         [](const auto& info) { return std::string(info.param.name); });

// The font's file failing while the characters to compare are read, after the label's own
// glyphs were: the check gives the file's failure, not a verdict on glyphs it never read.
TEST(label_ink, a_font_cut_short_while_its_digits_are_read_is_its_failure) {
    scratch_dir dir;
    const std::string path = dir.file("font.ttf", read(dejavu));
    text::loaded_face f = text::load_font_face(path, layer_3().em * design::label_grid);
    ASSERT_TRUE(f.face);
    for (char c : layer_3().text) ASSERT_TRUE(f.face->glyph_of(uint8_t(c), 0));
    std::filesystem::resize_file(path, 0);
    EXPECT_EQ(text::check_ink(*f.face, layer_3()).message(), path + ": file shrank while being read");
}

}  // namespace
