/*
 * Checks the text drawn on a canvas, by a TrueType face and by the built-in bitmap face that takes
 * over when a font will not load or stops being readable. Most tests draw through label(), which
 * loads its font with face_of(), and compare the page with another drawing of the same size. For
 * the built-in face the page is compared with the glyph cells themselves, in
 * expect_fallback_label(). Broken fonts are made by editing or cutting the bytes of a real one and
 * writing them to a scratch directory.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "raster/canvas.hpp"
#include "scratch_dir.hpp"
#include "sfnt_edit.hpp"
#include "text/bitmap_face.hpp"
#include "text/truetype_face.hpp"

namespace {

namespace fs = std::filesystem;
using sfnt_edit::bytes;

const std::string iosevka = std::string(SOURCE_DIR) + "/assets/iosevka-heavy.ttf";
const std::string dejavu_sans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string dejavu_serif = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";
const std::string free_sans_otf = "/usr/share/fonts/opentype/freefont/FreeSans.otf";

// A file that cannot be opened gives an empty vector, as the stream is not checked.
bytes read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return bytes(std::istreambuf_iterator<char>(in), {});
}

using test_support::scratch_dir;

// The white has to be set before clear(), which paints with it; black is left as the colour for
// what is drawn next.
raster::canvas white_page(int w, int h) {
    raster::canvas dc = raster::new_canvas(w, h);
    dc.set_color(255, 255, 255, 255);
    dc.clear();
    dc.set_color(0, 0, 0, 255);
    return dc;
}

// The red byte of a four-byte pixel stands for its grey, which holds because these pages carry
// black ink on white.
int grey(const raster::canvas& dc, int x, int y) { return dc.pixels().row(y)[4 * x]; }

// Goes by the height and stride of the first page, so both pages must be of one size.
bool same_pixels(const raster::canvas& a, const raster::canvas& b) {
    for (int y = 0; y < a.pixels().height(); ++y) {
        if (!std::equal(a.pixels().row(y), a.pixels().row(y) + a.pixels().stride(), b.pixels().row(y))) return false;
    }
    return true;
}

// The face of a font that loads, at the sheets' em of 240 px.
std::unique_ptr<text::truetype_face> face_of(const std::string& font) {
    // EXPECT rather than ASSERT, which cannot be used in a function that returns a value. A failed
    // load therefore returns null, and a test that dereferences the face must assert it first.
    text::loaded_face f = text::load_font_face(font, 240);
    EXPECT_TRUE(f.face) << f.status.message();
    return std::move(f.face);
}

// The label as the sheets draw it, on a page just large enough to hold it.
raster::canvas label(const std::string& text, const std::string& font = "") {
    // The fractional y of 2729.4 ends on whole rows: a font's baseline is at 2729, and the
    // built-in cells cover rows 2718 to 2730.
    raster::canvas dc = white_page(2400, 2800);
    auto face = font.empty() ? nullptr : face_of(font);
    dc.draw_text_anchored(face.get(), text, 300, 2729.4, 0, 0);
    return dc;
}

// Every pixel is white, or pure black inside a fallback cell whose bit is set.
void expect_fallback_label(const raster::canvas& dc, const std::string& text) {
    // The window leaves a margin on every side of the cells, so stray ink is caught too. Right of
    // x = 300 it holds 14 cells of 7 px; a longer text would be checked only in part.
    for (int y = 2700; y < 2750; ++y) {
        for (int x = 280; x < 400; ++x) {
            // A cell is 6 columns and 13 rows, with a seventh column left blank between
            // characters. For x = 309, y = 2720 this gives k = 1, col = 2 and row = 2, so the bit
            // tested is 0x20 >> 2 = 0x08 of the second character. The bounds are tested first, as
            // left of 300 the division and remainder mean nothing.
            int k = (x - 300) / 7, col = (x - 300) % 7, row = y - 2718;
            bool set = x >= 300 && k < int(text.size()) && col < 6 && row >= 0 && row < 13 &&
                       ((*text::bitmap_face::glyph_of(uint8_t(text[size_t(k)])))[size_t(row)] & (0x20 >> col));
            ASSERT_EQ(grey(dc, x, y), set ? 0 : 255) << x << "," << y;
        }
    }
}

TEST(fallback_face, draws_pure_black_cells_from_x_300_over_rows_2718_to_2730) {
    raster::canvas dc = label("Layer 0");
    expect_fallback_label(dc, "Layer 0");
    // Something is drawn in the first and last rows of the cells: 'y' descends, 'L' rises.
    bool top = false, bottom = false;
    // Seven characters of 7 px end at x = 349. Row 2720 is row 2 of the cells, and 2730 is row 12,
    // their last.
    for (int x = 300; x < 349; ++x) top |= grey(dc, x, 2720) == 0, bottom |= grey(dc, x, 2730) == 0;
    EXPECT_TRUE(top);
    EXPECT_TRUE(bottom);
}

TEST(fallback_face, skips_characters_outside_printable_ascii_and_spaces_advance_blank) {
    // The literal is split because a \x escape takes every hexadecimal digit after it, and B is
    // one: unsplit, the two would be read as a single character.
    raster::canvas a = label("A\x01" "B\x7f"), b = label("AB");
    EXPECT_TRUE(same_pixels(a, b));
    raster::canvas spaced = label("A B");
    // Columns 307 to 313 are the second cell, the space's.
    for (int x = 307; x < 314; ++x) {
        for (int y = 2718; y < 2731; ++y) EXPECT_EQ(grey(spaced, x, y), 255);
    }
}

TEST(fallback_face, every_printable_character_has_ink_but_the_space) {
    for (char32_t c = 0x21; c <= 0x7e; ++c) {
        const auto* cell = text::bitmap_face::glyph_of(c);
        ASSERT_NE(cell, nullptr);
        // Counts the rows that have ink, not the bits, so one row that is not blank is enough.
        int bits = 0;
        for (uint8_t row : *cell) bits += row != 0;
        EXPECT_GT(bits, 0) << char(c);
    }
    EXPECT_EQ(text::bitmap_face::glyph_of(0x7f), nullptr);
}

// A font that must not load. make() puts it in the given directory and returns its path, or an
// empty string to skip the case when the font it needs is not installed.
struct bad_font {
    const char* name;
    std::function<std::string(const scratch_dir&)> make;  // the font path
};

// GoogleTest finds this by the argument's type and prints the case's name in its messages.
void PrintTo(const bad_font& c, std::ostream* os) { *os << c.name; }

class unusable_font : public testing::TestWithParam<bad_font> {};

TEST_P(unusable_font, is_refused_and_labels_fall_back) {
    scratch_dir dir;
    std::string path = GetParam().make(dir);
    if (path.empty()) GTEST_SKIP() << "fixture font not installed";
    text::loaded_face f = text::load_font_face(path, 240);
    EXPECT_FALSE(f.face);
    EXPECT_FALSE(f.status.ok());
    EXPECT_EQ(f.status.file(), path);
    // No font is given here, so a null face is drawn with, which is what the failed load above
    // leaves its caller.
    expect_fallback_label(label("Layer 0"), "Layer 0");
}

// The smaller of the two sizes is taken because resize() would pad a shorter file with zeros.
bytes truncated(const std::string& path, size_t n) {
    bytes b = read(path);
    b.resize(std::min(n, b.size()));
    return b;
}

// The lambdas run inside each test, not at registration, so each writes into the scratch directory
// of its own test. Twelve bytes are just the sfnt header, before the first entry of the table
// directory.
INSTANTIATE_TEST_SUITE_P(
    files, unusable_font,
    testing::Values(
        bad_font{"missing", [](const scratch_dir& d) { return (d.path() / "absent.ttf").string(); }},
        bad_font{"directory", [](const scratch_dir& d) {
                     fs::create_directory(d.path() / "dir.ttf");
                     return (d.path() / "dir.ttf").string();
                 }},
        bad_font{"empty", [](const scratch_dir& d) { return d.file("empty.ttf", {}); }},
        bad_font{"header_only", [](const scratch_dir& d) { return d.file("t.ttf", truncated(dejavu_sans, 12)); }},
        bad_font{"cut_in_its_tables", [](const scratch_dir& d) { return d.file("t.ttf", truncated(dejavu_sans, 4000)); }},
        bad_font{"random_bytes", [](const scratch_dir& d) {
                     bytes b(5000);
                     // The seed is fixed and the generator's sequence is set by the C++ standard,
                     // so each run gets the same bytes.
                     std::mt19937 rng(11);
                     for (auto& x : b) x = uint8_t(rng());
                     return d.file("r.ttf", b);
                 }},
        bad_font{"cff_outlines", [](const scratch_dir&) { return fs::exists(free_sans_otf) ? free_sans_otf : std::string(); }},
        bad_font{"no_character_map_nor_glyph_names", [](const scratch_dir& d) {
                     // Both tables have to go: without 'cmap' alone, FreeType can still build a
                     // character map from the glyph names in 'post'.
                     auto f = sfnt_edit::parse(read(dejavu_sans));
                     f.tables.erase("cmap");
                     f.tables.erase("post");
                     return d.file("nocmap.ttf", sfnt_edit::build(f));
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(truetype_face, label_sits_on_the_baseline_at_x_300) {
    raster::canvas dc = label("Layer 0", iosevka);
    // 'L' stands on the baseline y = 2729: ink down to row 2728 and none below in its stem.
    FT_Library lib;
    // FreeType is asked directly for the L's left edge, so that the expected place does not come
    // from the code under test. FT_LOAD_NO_SCALE gives the bearing in font units, which 240 /
    // units_per_EM turns into pixels.
    FT_Init_FreeType(&lib);
    FT_Face face;
    ASSERT_EQ(FT_New_Face(lib, iosevka.c_str(), 0, &face), 0);
    ASSERT_EQ(FT_Load_Char(face, 'L', FT_LOAD_NO_SCALE), 0);
    double left = 300 + face->glyph->metrics.horiBearingX * 240.0 / face->units_per_EM;
    // This frees the face as well, so the metrics must be read before it.
    FT_Done_FreeType(lib);
    // Five pixels in from the edge the stem is solid, away from the partly covered pixels at its
    // side.
    int stem = int(left) + 5;
    EXPECT_EQ(grey(dc, stem, 2728), 0);
    EXPECT_EQ(grey(dc, stem, 2729), 255);
    EXPECT_EQ(grey(dc, int(left) - 1, 2700), 255);
    EXPECT_LT(grey(dc, int(left), 2700), 255);
    // Coverage is composited as 255 - a over white: greys only, alpha stays opaque.
    for (int y = 2400; y < 2800; ++y) {
        for (int x = 250; x < 2400; ++x) {
            const uint8_t* p = dc.pixels().row(y) + 4 * x;
            ASSERT_TRUE(p[0] == p[1] && p[1] == p[2] && p[3] == 255);
        }
    }
}

// The font's file cut to nothing once a face has loaded it: a glyph read before stays as it
// was, one not yet read fails with the reason, however often it is asked for.
TEST(truetype_face, a_font_cut_short_once_loaded_fails_each_glyph_not_yet_read) {
    scratch_dir dir;
    std::string path = dir.file("cut.ttf", read(iosevka));
    auto face = face_of(path);
    ASSERT_TRUE(face);
    auto before = face->glyph_of('L', 0);
    ASSERT_TRUE(before);
    fs::resize_file(path, 0);
    // The offset is in 64ths of a pixel, so 16 moves the outline by a quarter pixel and leaves the
    // advance alone. The file is already empty, so this can only come from what was read before.
    auto again = face->glyph_of('L', 16);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->advance, before->advance);
    ASSERT_EQ(again->contours.size(), before->contours.size());
    ASSERT_FALSE(before->contours.empty());
    EXPECT_EQ(again->contours[0][0].x, before->contours[0][0].x + 16);
    // The second request must fail like the first, not find something remembered from the failed
    // read.
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_FALSE(face->glyph_of('y', 0)) << "a glyph of the cut file was given";
        EXPECT_EQ(face->status().message(), path + ": file shrank while being read");
    }
}

// Cut short while a label is laid out: the whole label is the built-in face's, and the face
// says why.
TEST(fallback_face, replaces_a_font_cut_short_once_loaded) {
    scratch_dir dir;
    std::string path = dir.file("cut.ttf", read(iosevka));
    auto face = face_of(path);
    ASSERT_TRUE(face);
    // No glyph has been asked of the face yet, so the label's first one already fails.
    fs::resize_file(path, 0);
    raster::canvas dc = white_page(2400, 2800);
    dc.draw_text_anchored(face.get(), "Layer 0", 300, 2729.4, 0, 0);
    EXPECT_EQ(face->status().reason(), "file shrank while being read");
    expect_fallback_label(dc, "Layer 0");
}

TEST(truetype_face, applies_kern_pairs_unsnapped) {
    auto face = face_of(dejavu_sans);
    ASSERT_TRUE(face);
    int64_t kern = face->kerning('A', 'V');
    EXPECT_LT(kern, 0);
    auto a = face->glyph_of('A', 0);
    ASSERT_TRUE(a);
    // "AV" is "A" with "V" drawn at the pen moved by A's advance and the pair's kerning.
    raster::canvas together = label("AV", dejavu_sans), apart = label("A", dejavu_sans);
    // Advance and kerning are in 64ths of a pixel; dividing by 64.0 keeps the fraction, where
    // whole pixels would shift the edges of the V.
    apart.draw_text_anchored(face.get(), "V", (300 * 64 + a->advance + kern) / 64.0, 2729.4, 0, 0);
    EXPECT_TRUE(same_pixels(together, apart));
    // Shows that the kerning is wide enough to change the pixels.
    raster::canvas unkerned = label("A", dejavu_sans);
    unkerned.draw_text_anchored(face.get(), "V", (300 * 64 + a->advance) / 64.0, 2729.4, 0, 0);
    EXPECT_FALSE(same_pixels(together, unkerned));
}

TEST(truetype_face, anchors_shift_the_pen_by_the_width_and_line_height) {
    auto face = face_of(dejavu_sans);
    ASSERT_TRUE(face);
    int64_t width_64 = face->glyph_of('A', 0)->advance + face->kerning('A', 'V') + face->glyph_of('V', 0)->advance;
    // The width drops its fraction, so 1000/64 counts as 15 px, while the line height keeps it. An
    // anchor of 1 moves the pen left by that width, or down by the line height.
    double w = double(width_64 / 64), line = double(face->line_height()) / 64;
    auto draw = [&](double x, double y, double ax, double ay) {
        raster::canvas dc = white_page(2400, 2800);
        dc.draw_text_anchored(face.get(), "AV", x, y, ax, ay);
        return dc;
    };
    EXPECT_TRUE(same_pixels(draw(1500, 2000, 1, 0), draw(1500 - w, 2000, 0, 0)));
    EXPECT_TRUE(same_pixels(draw(500, 1500, 0, 1), draw(500, 1500 + line, 0, 0)));
    raster::canvas fallback = white_page(400, 200), shifted = white_page(400, 200);
    fallback.draw_text_anchored(nullptr, "AV", 214, 100, 1, 0);  // two cells of 7 px
    shifted.draw_text_anchored(nullptr, "AV", 200, 100, 0, 0);
    EXPECT_TRUE(same_pixels(fallback, shifted));
}

TEST(truetype_face, a_corrupt_kern_table_means_no_kerning) {
    auto f = sfnt_edit::parse(read(dejavu_sans));
    ASSERT_TRUE(f.tables.count("kern"));
    // The pair count follows the 4 bytes of the table's header and the 6 of its first subtable's.
    sfnt_edit::put_u16(f.tables["kern"], 4 + 6, 0xffff);  // more pairs than the table holds
    scratch_dir dir;
    auto face = face_of(dir.file("k.ttf", sfnt_edit::build(f)));
    ASSERT_TRUE(face);
    EXPECT_EQ(face->kerning('A', 'V'), 0);
}

TEST(truetype_face, a_collection_takes_its_first_font) {
    scratch_dir dir;
    std::string ttc = dir.file("pair.ttc", sfnt_edit::collection({sfnt_edit::parse(read(dejavu_sans)),
                                                                  sfnt_edit::parse(read(dejavu_serif))}));
    raster::canvas from_ttc = label("Layer", ttc);
    EXPECT_TRUE(same_pixels(from_ttc, label("Layer", dejavu_sans)));
    // Without this the match above could come from two fonts that look alike.
    EXPECT_FALSE(same_pixels(from_ttc, label("Layer", dejavu_serif)));
}

// A font whose glyph for 'y' claims more contours than its data holds.
std::string font_with_broken_y(const scratch_dir& dir) {
    FT_Library lib;
    FT_Init_FreeType(&lib);
    FT_Face face;
    FT_New_Face(lib, dejavu_sans.c_str(), 0, &face);
    FT_UInt gid = FT_Get_Char_Index(face, 'y');
    FT_Done_FreeType(lib);
    auto f = sfnt_edit::parse(read(dejavu_sans));
    const bytes& loca = f.tables["loca"];
    // The 16-bit field at byte 50 of 'head' gives the form of 'loca': 1 for 32-bit offsets,
    // otherwise 16-bit entries holding half the offset. In the short form, glyph 92 has its entry
    // at byte 184, and a value of 300 there means byte 600 of 'glyf'. The long form is put
    // together from two 16-bit halves.
    bool long_offsets = sfnt_edit::get_u16(f.tables["head"], 50) == 1;
    size_t offset = long_offsets ? size_t(sfnt_edit::get_u16(loca, 4 * gid)) << 16 | sfnt_edit::get_u16(loca, 4 * gid + 2)
                                 : size_t(sfnt_edit::get_u16(loca, 2 * gid)) * 2;
    // A glyph starts with its signed contour count. 0x7ff0 is 32752, still positive, as a negative
    // count would mark a composite glyph.
    sfnt_edit::put_u16(f.tables["glyf"], offset, 0x7ff0);
    return dir.file("broken-y.ttf", sfnt_edit::build(f));
}

TEST(truetype_face, a_glyph_that_cannot_be_loaded_is_skipped_without_moving_the_pen) {
    scratch_dir dir;
    std::string broken = font_with_broken_y(dir);
    // The broken glyph leaves no ink and no advance, and unlike a failed read it does not turn the
    // whole label over to the built-in face.
    EXPECT_TRUE(same_pixels(label("LyL", broken), label("LL", dejavu_sans)));
}

TEST(truetype_face, glyphs_far_larger_than_the_page_stay_bounded) {
    auto f = sfnt_edit::parse(read(dejavu_sans));
    sfnt_edit::put_u16(f.tables["head"], 18, 16);  // unitsPerEm 2048 -> 16: glyphs 128 times larger
    scratch_dir dir;
    std::string path = dir.file("huge.ttf", sfnt_edit::build(f));
    raster::canvas dc = white_page(2400, 2800);  // its raster takes 26 MiB
    auto face = face_of(path);
    ASSERT_TRUE(face);
    struct rusage before, after;
    getrusage(RUSAGE_SELF, &before);
    dc.draw_text_anchored(face.get(), "Layer 0", -3000, 2729.4, 0, 0);  // so that the L's stem, 3000 px in, crosses the page
    getrusage(RUSAGE_SELF, &after);
    // ru_maxrss is a peak that never falls, in KiB on Linux. The page and the face exist before
    // the first reading, so the difference is what drawing adds to the peak.
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 48 * 1024) << "KiB";
    int inked = 0;
    for (int y = 0; y < 2800; y += 10) {
        for (int x = 0; x < 2400; x += 10) inked += grey(dc, x, y) < 255;
    }
    // Keeps the memory bound from being met by drawing nothing.
    EXPECT_GT(inked, 0);
}

}  // namespace
