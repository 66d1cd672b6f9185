// Runs that the system gets in the way of without failing them: writes cut short, an output
// directory that may be written but not read, a font whose glyphs cannot be read once it is
// loaded. Each run must still write every file whole, or say why it could not.
#include "run_harness.hpp"

namespace {

using namespace run_harness;

#ifdef SLOW_WRITE_SHIM
const char* const write_shim = SLOW_WRITE_SHIM;
#else
const char* const write_shim = nullptr;
#endif
#ifdef IO_FAULT_SHIM
const char* const io_fault_shim = IO_FAULT_SHIM;
#else
const char* const io_fault_shim = nullptr;
#endif

// Every output of a run, the image PDF on standard output, cut into pieces by short writes
// (as a pipe gives them to a writer stopped and continued while it waits): each file is
// byte for byte what a run whose writes all go through whole makes.
TEST(short_writes, make_the_same_files) {
    if (!write_shim) GTEST_SKIP() << "needs the write shim, which the sanitizers exclude";
    const std::vector<std::string> args = {"--pdf", "sheets.pdf", "--svg", "--cut", "--image-pdf", "-"};
    scratch whole, pieces;
    result want = whole.run({.args = args});
    ASSERT_EQ(want.status, 0) << want.err;
    result r = pieces.run({.environment = {std::string("LD_PRELOAD=") + write_shim, "STENCIL_SHORT_WRITES=1"}, .args = args});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(r.out == want.out) << "standard output: " << r.out.size() << " bytes, " << want.out.size() << " wanted";
    std::map<std::string, bytes> got = files_in(pieces.path()), files = files_in(whole.path());
    ASSERT_EQ(got.size(), files.size());
    for (const auto& [name, content] : files) EXPECT_TRUE(got[name] == content) << name << " differs";
}

// A drop box: a directory its writer may search and write but not read (held with O_PATH,
// which cannot be flushed). Run unprivileged, as root passes every permission check.
TEST(write_only_output_dir, takes_every_file) {
    scratch dir;
    const fs::path drop = dir / "drop";
    fs::create_directory(drop);
    if (getuid() == 0) ASSERT_EQ(chown(drop.c_str(), nobody, nogroup), 0);
    ASSERT_EQ(chmod(drop.c_str(), 0300), 0);
    result r = dir.run({.as_nobody = true, .args = {"-o", "drop", "--pdf", "sheets.pdf"}});
    if (r.status == 121) GTEST_SKIP() << "running as root, the run could not drop to uid " << nobody;
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    ASSERT_EQ(chmod(drop.c_str(), 0700), 0);
    std::vector<std::string> want = five_sheets;
    want.push_back("sheets.pdf");
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(drop)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, want);
    for (int layer = 0; layer < 5; ++layer) expect_valid_sheet(drop / sheet(layer));
}

// Where the font's 'glyf' table lies in the file, from its table directory.
std::pair<uint64_t, uint64_t> glyph_table_of(const bytes& font) {
    auto u32 = [&](size_t at) { return uint32_t(font[at]) << 24 | font[at + 1] << 16 | font[at + 2] << 8 | font[at + 3]; };
    const size_t tables = size_t(font[4]) << 8 | font[5];
    for (size_t i = 0; i < tables; ++i) {
        const size_t entry = 12 + 16 * i;
        if (std::string(font.begin() + long(entry), font.begin() + long(entry) + 4) == "glyf") {
            return {u32(entry + 8), uint64_t(u32(entry + 8)) + u32(entry + 12)};
        }
    }
    return {0, 0};
}

// The font loads, then every read of a glyph fails: the labels are the built-in face's, and
// the one warning says why.
TEST(font_failing_once_loaded, warns_once_and_still_writes_every_sheet) {
    if (!io_fault_shim) GTEST_SKIP() << "needs the I/O fault shim, which the sanitizers exclude";
    const std::string font = std::string(SOURCE_DIR) + "/assets/iosevka-heavy.ttf";
    auto [from, to] = glyph_table_of(png_check::read_file(font));
    ASSERT_LT(from, to);
    scratch dir;
    const std::string rule = "STENCIL_FAIL_READ=iosevka-heavy.ttf:" + std::to_string(from) + ":" + std::to_string(to);
    result r = dir.run({.environment = {std::string("LD_PRELOAD=") + io_fault_shim, rule}});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "stencil-sheets: warning: assets/iosevka-heavy.ttf: Input/output error; labels use the built-in face on layers 0 to 4\n");
    EXPECT_EQ(entries(dir), five_sheets);
    for (int layer = 0; layer < 5; ++layer) expect_valid_sheet(dir / sheet(layer));
}

}  // namespace
