// The label font at a run: missing, hostile or no font file at all, each run still leaves
// five valid sheets and exits 0, with one warning naming the font when it cannot be used.
#include <random>

#include "crafted_fonts.hpp"
#include "run_harness.hpp"
#include "sfnt_edit.hpp"

namespace {

using namespace run_harness;
namespace fs = std::filesystem;
using png_check::bytes;

TEST(run, without_the_font_warns_once_and_labels_in_the_built_in_face) {
    scratch dir;
    result r = dir.run({.with_font = false});
    EXPECT_EQ(r.status, 0);
    auto lines = lines_of(r.err);
    ASSERT_EQ(lines.size(), 1u) << r.err;
    EXPECT_NE(lines[0].find("assets/iosevka-heavy.ttf"), std::string::npos);
    EXPECT_NE(lines[0].find("No such file or directory"), std::string::npos);
    EXPECT_EQ(entries(dir), five_sheets);
    png_check::image img = png_check::decode(png_check::read_file(dir / sheet(0)));
    int black = 0;
    for (int y = 2690; y < 2760; ++y) {
        for (int x = 290; x < 400; ++x) {
            int v = img.rgb[(size_t(y) * 6300 + x) * 3];
            ASSERT_TRUE(v == 0 || v == 255) << x << "," << y;
            bool in_cells = x >= 300 && x < 349 && y >= 2718 && y <= 2730;
            if (v == 0) ASSERT_TRUE(in_cells) << x << "," << y;
            black += v == 0;
        }
    }
    EXPECT_GT(black, 50);
}

// The font read afresh for each sheet: one gone while the second sheet is written labels the
// sheets not yet begun in the built-in face, and the one warning names the layers that fell
// back. One sheet at a time, the third is begun only once the second is written; with two
// at once, the third is begun as the second is written, and the fourth only after it.
TEST(run, a_font_gone_mid_run_warns_naming_the_layers_that_fell_back) {
    if (!slow_writes_available) GTEST_SKIP() << "writes cannot be slowed down under the sanitizers";
    const std::pair<const char*, const char*> cases[] = {{"1", "2 to 4"}, {"2", "3 and 4"}};
    for (const auto& [jobs, fell_back] : cases) {
        SCOPED_TRACE(std::string("--jobs ") + jobs);
        scratch dir;
        fs::copy_file(std::string(SOURCE_DIR) + "/assets/iosevka-heavy.ttf", dir / "f.ttf");
        child c = dir.start({.with_font = false, .args = {"--font", "f.ttf", "--jobs", jobs}, .slow_writes = true});
        ASSERT_TRUE(eventually(c, [&] { return writing(dir, sheet(1), c.pid); })) << "the run ended before its second sheet";
        fs::remove(dir / "f.ttf");
        result r = dir.finish(c);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, std::string("stencil-sheets: warning: f.ttf: No such file or directory; labels use the built-in face on layers ") +
                             fell_back + "\n");
        for (int layer = 0; layer < 5; ++layer) expect_valid_sheet(dir / sheet(layer));
    }
}

// Hostile label fonts: each run must still leave five valid sheets and exit 0; a font that
// cannot be used gets exactly one warning line naming it.
struct font_case {
    const char* name;
    std::function<bytes()> make;
    bool usable;  // the font loads; otherwise it must be refused with a warning
    bool either = false;  // loading or refusing are both fine
};

void PrintTo(const font_case& c, std::ostream* os) { *os << c.name; }

bytes file_bytes(const std::string& path) { return png_check::read_file(path); }
const std::string dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

bytes edited(const std::string& path, const std::function<void(sfnt_edit::font&)>& edit) {
    auto f = sfnt_edit::parse(file_bytes(path));
    edit(f);
    return sfnt_edit::build(f);
}

class hostile_font : public testing::TestWithParam<font_case> {};

TEST_P(hostile_font, leaves_five_valid_sheets) {
    const font_case& c = GetParam();
    bytes font = c.make();
    if (font.empty() && std::string(c.name) != "empty") GTEST_SKIP() << "fixture font not installed";
    scratch dir;
    fs::create_directory(dir / "assets");
    std::ofstream(dir / "assets/iosevka-heavy.ttf", std::ios::binary).write(reinterpret_cast<const char*>(font.data()), long(font.size()));
    result r = dir.run({.with_font = false});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    auto lines = lines_of(r.err);
    if (!c.either) EXPECT_EQ(lines.size(), c.usable ? 0u : 1u) << r.err;
    EXPECT_LE(lines.size(), 1u) << r.err;
    for (const auto& line : lines) {
        EXPECT_EQ(line.rfind("stencil-sheets: warning: assets/iosevka-heavy.ttf: ", 0), 0u) << line;
    }
    fs::remove_all(dir / "assets");
    EXPECT_EQ(entries(dir), five_sheets);
    for (int layer = 0; layer < 5; ++layer) expect_valid_sheet(dir / sheet(layer));
}

bytes cut(size_t n) {
    bytes b = file_bytes(std::string(SOURCE_DIR) + "/assets/iosevka-heavy.ttf");
    b.resize(n);
    return b;
}

INSTANTIATE_TEST_SUITE_P(
    matrix, hostile_font,
    testing::Values(
        font_case{"empty", [] { return bytes{}; }, false},
        font_case{"cut_after_the_header", [] { return cut(12); }, false},
        font_case{"cut_in_the_table_directory", [] { return cut(100); }, false},
        font_case{"cut_in_the_tables", [] { return cut(50000); }, false},
        font_case{"cut_before_the_end", [] { return cut(6779212 - 1000); }, false, true},
        font_case{"random_bytes", [] {
                      bytes b(100000);
                      std::mt19937 rng(5);
                      for (auto& x : b) x = uint8_t(rng());
                      return b;
                  }, false},
        font_case{"cff_outlines", [] { return file_bytes("/usr/share/fonts/opentype/freefont/FreeSans.otf"); }, false},
        font_case{"collection", [] {
                      return sfnt_edit::collection({sfnt_edit::parse(file_bytes(dejavu)),
                                                    sfnt_edit::parse(file_bytes("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf"))});
                  }, true},
        // Its label would black out the stencil: refused, as a font that cannot draw a label.
        font_case{"glyphs_far_larger_than_the_page", [] {
                      return edited(dejavu, [](sfnt_edit::font& f) { sfnt_edit::put_u16(f.tables["head"], 18, 16); });
                  }, false},
        font_case{"corrupt_kern_table", [] {
                      return edited(dejavu, [](sfnt_edit::font& f) {
                          std::mt19937 rng(9);
                          for (auto& b : f.tables["kern"]) b = uint8_t(rng());
                      });
                  }, true},
        font_case{"corrupt_cmap_table", [] {
                      return edited(dejavu, [](sfnt_edit::font& f) {
                          std::mt19937 rng(13);
                          for (size_t i = 4; i < f.tables["cmap"].size(); ++i) f.tables["cmap"][i] = uint8_t(rng());
                      });
                  }, false, true},
        font_case{"corrupt_glyph_locations", [] {
                      return edited(dejavu, [](sfnt_edit::font& f) {
                          std::mt19937 rng(17);
                          for (auto& b : f.tables["loca"]) b = uint8_t(rng());
                      });
                  }, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A run in `font`, with `options` and every output: one warning line, naming the font and
// ending with `reason` and the layers, and every file of every sheet the one a run without a
// font writes, byte for byte, so that each label of each sheet is in the built-in face.
void expect_labels_as_without_a_font(const bytes& font, const std::vector<std::string>& options, const std::string& reason) {
    scratch crafted, none;
    std::ofstream(crafted / "f.ttf", std::ios::binary).write(reinterpret_cast<const char*>(font.data()), long(font.size()));
    std::vector<std::string> args = {"--font", "f.ttf", "--pdf", "a.pdf", "--image-pdf", "b.pdf", "--svg", "--cut"};
    args.insert(args.end(), options.begin(), options.end());
    result r = crafted.run({.with_font = false, .args = args});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.rfind("stencil-sheets: warning: f.ttf: ", 0), 0u) << r.err;
    EXPECT_TRUE(r.err.ends_with(reason + "; labels use the built-in face on layers 0 to 4\n")) << r.err;
    EXPECT_EQ(lines_of(r.err).size(), 1u) << r.err;
    args[1] = "absent.ttf";
    ASSERT_EQ(none.run({.with_font = false, .args = args}).status, 0);
    fs::remove(crafted / "f.ttf");
    ASSERT_EQ(entries(crafted), entries(none));
    for (const std::string& name : entries(none)) EXPECT_EQ(file_bytes(crafted / name), file_bytes(none / name)) << name;
}

// A font whose ink cannot label the sheets, of each kind, is refused for its reason.
class unreadable_ink : public testing::TestWithParam<std::string> {};

TEST_P(unreadable_ink, labels_every_output_in_the_built_in_face) {
    const crafted_fonts::crafted_font& font = crafted_fonts::named(GetParam());
    expect_labels_as_without_a_font(font.make(), {}, font.reason);
}

INSTANTIATE_TEST_SUITE_P(kinds, unreadable_ink,
                         testing::Values("each_contour_and_its_reverse", "composites_scaled_to_nothing", "digits_composites_of_1",
                                         "kerning_of_minus_1200_on_every_pair"),
                         [](const auto& info) { return info.param; });

// A font that can draw one of a sheet's labels but not another: a line of what the sheets were
// made for under each label (fitted values), and a font that fails only that line, or only
// "Layer N". Every label of every sheet is in the built-in face, and the warning says which
// line the font could not draw.
struct one_label_fails {
    const char* name;
    std::function<bytes()> make;
    std::string reason;
};

void PrintTo(const one_label_fails& c, std::ostream* os) { *os << c.name; }

class fonts_failing_one_label : public testing::TestWithParam<one_label_fails> {};

TEST_P(fonts_failing_one_label, label_every_sheet_in_the_built_in_face) {
    const one_label_fails& c = GetParam();
    expect_labels_as_without_a_font(c.make(), {"--pitch", "7spi", "--hole-diameter", "1.2", "--thickness", "0.6"}, c.reason);
}

INSTANTIATE_TEST_SUITE_P(
    fonts, fonts_failing_one_label,
    testing::Values(one_label_fails{"without_the_p_only_the_line_needs", [] { return crafted_fonts::without_character('p'); },
                                    "f.ttf: no glyph for 'p' in the line under the label"},
                    one_label_fails{"its_L_out_of_reach_which_only_the_label_has",
                                    [] { return crafted_fonts::reaching_2_em_out('L'); },
                                    "f.ttf: the glyph for 'L' reaches far beyond the em"}),
    [](const auto& info) { return std::string(info.param.name); });

// Font paths that cannot be read as a font file at all: each is refused at once with its
// reason, without waiting for a writer or reading gigabytes.
struct special_font {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* reason;
    bool as_nobody = false;  // run where root's reading every file would not show the refusal
};

void PrintTo(const special_font& c, std::ostream* os) { *os << c.name; }

class special_font_file : public testing::TestWithParam<special_font> {};

TEST_P(special_font_file, is_refused_with_one_warning) {
    const special_font& c = GetParam();
    scratch dir;
    fs::create_directory(dir / "assets");
    c.make(dir / "assets/iosevka-heavy.ttf");
    if (c.as_nobody && getuid() == 0) ASSERT_EQ(chown(dir.path().c_str(), nobody, nogroup), 0);
    result r = dir.run({.with_font = false, .as_nobody = c.as_nobody});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, std::string("stencil-sheets: warning: assets/iosevka-heavy.ttf: ") + c.reason +
                         "; labels use the built-in face on layers 0 to 4\n");
    fs::remove_all(dir / "assets");
    EXPECT_EQ(entries(dir), five_sheets);
    expect_valid_sheet(dir / sheet(0));
}

INSTANTIATE_TEST_SUITE_P(
    paths, special_font_file,
    testing::Values(special_font{"fifo", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); },
                                 "not a regular file"},
                    special_font{"sparse_2_gb", [](const fs::path& p) {
                                     std::ofstream{p};
                                     fs::resize_file(p, uintmax_t(2) << 30);
                                 }, "larger than 64 MiB"},
                    special_font{"unreadable", [](const fs::path& p) {
                                     fs::copy_file(dejavu, p);
                                     chmod(p.c_str(), 0);
                                 }, "Permission denied", true},
                    special_font{"directory", [](const fs::path& p) { fs::create_directory(p); }, "Is a directory"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
