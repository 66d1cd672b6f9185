// Runs that fail: a sheet that cannot be written, a full disk, an unwritable directory, too
// little memory and allocations that fail anywhere in the run; the exit status and messages
// of each, and that only whole sheets are ever left.
#include <cmath>
#include <set>

#include "run_harness.hpp"

namespace {

using namespace run_harness;
namespace fs = std::filesystem;
using png_check::bytes;

// Whether the sheets are made one at a time or several at once.
TEST(run, a_sheet_name_taken_by_a_directory_fails_that_sheet_only) {
    for (const char* jobs : {"1", "2", "5"}) {
        SCOPED_TRACE(std::string("--jobs ") + jobs);
        scratch dir;
        fs::create_directory(dir / sheet(2));
        result r = dir.run({.args = {"--jobs", jobs}});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "stencil-sheets: out-0002.png: Is a directory\n");
        EXPECT_TRUE(fs::is_directory(dir / sheet(2)));
        EXPECT_EQ(entries(dir), five_sheets);
        for (int layer : {0, 1, 3, 4}) expect_valid_sheet(dir / sheet(layer));
    }
}

TEST(run, a_full_disk_keeps_every_old_sheet_intact) {
    scratch dir;
    for (int layer = 0; layer < 5; ++layer) dir.write(sheet(layer), "old sheet " + std::to_string(layer));
    result r = dir.run({.file_size = 200 * 1024});
    EXPECT_EQ(r.status, 1);
    auto lines = lines_of(r.err);
    ASSERT_EQ(lines.size(), 5u) << r.err;
    for (int layer = 0; layer < 5; ++layer) {
        EXPECT_EQ(lines[size_t(layer)], "stencil-sheets: " + sheet(layer) + ": File too large");
        std::ifstream in(dir / sheet(layer));
        std::string content((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(content, "old sheet " + std::to_string(layer));
    }
    EXPECT_EQ(entries(dir), five_sheets);
}

TEST(run, an_unwritable_directory_fails_every_sheet_and_creates_nothing) {
    scratch dir;
    chmod(dir.path().c_str(), 0555);
    // The font by its own path: a link to it could not be made in the closed directory but by root.
    result r = dir.run({.with_font = false, .as_nobody = true,
                        .args = {"--font", std::string(SOURCE_DIR) + "/assets/iosevka-heavy.ttf"}});
    EXPECT_EQ(r.status, 1);
    auto lines = lines_of(r.err);
    ASSERT_EQ(lines.size(), 5u) << r.err;
    EXPECT_EQ(lines[0], "stencil-sheets: out-0000.png: Permission denied");
    EXPECT_TRUE(entries(dir).empty());
}

TEST(run, a_read_only_sheet_is_not_replaced) {
    scratch dir;
    dir.write(sheet(3), "keep me");
    chmod((dir / sheet(3)).c_str(), 0444);
    if (getuid() == 0) ASSERT_EQ(chown(dir.path().c_str(), nobody, nogroup), 0);
    result r = dir.run({.as_nobody = true});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "stencil-sheets: out-0003.png: Permission denied\n");
    std::ifstream in(dir / sheet(3));
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "keep me");
    for (int layer : {0, 1, 2, 4}) expect_valid_sheet(dir / sheet(layer));
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__has_feature)
#define ADDRESS_SPACE_LIMITS_WORK 1
#elif defined(__has_feature)
#if !__has_feature(address_sanitizer)
#define ADDRESS_SPACE_LIMITS_WORK 1
#endif
#endif

#if ADDRESS_SPACE_LIMITS_WORK
// The run needs about 18 MiB of address space, most of it for its libraries and the font,
// and some 16 MiB more for each further sheet made at once (a thread's stack and a sheet's
// bands): at 12 MiB even the first sheet cannot be made, on any number of threads.
TEST(run, too_little_memory_exits_2_with_a_message) {
    for (const char* jobs : {"1", "4"}) {
        SCOPED_TRACE(std::string("--jobs ") + jobs);
        scratch dir;
        dir.write(sheet(0), "old");
        result r = dir.run({.address_space = 12u << 20, .args = {"--jobs", jobs}});
        EXPECT_EQ(r.status, 2);
        auto lines = lines_of(r.err);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), "stencil-sheets: out of memory");
        EXPECT_EQ(entries(dir), std::vector<std::string>{sheet(0)});
        EXPECT_EQ(png_check::read_file(dir / sheet(0)), (bytes{'o', 'l', 'd'}));
    }
}
#endif

// Allocation failures injected by a preloaded shim (alloc_fail_shim.c) at points spread
// over a whole run, made one sheet at a time or four at once (where most allocations are the
// other threads'). Each run ends with exit 0 (a font load that ran out of memory only
// warns) or 2 with "out of memory", never 1 and never a crash or a hang, and leaves no
// temporary file; the sheets it leaves are the first ones, each the same bytes as without
// the failure but for the one labelled in the built-in face after such a warning.
constexpr int point_groups = 6;

// "N" fails the Nth allocation only, "N+" every one from the Nth on. Geometric from the
// second, so that the first sheet's set-up and font load get many, then evenly over the
// run. (The first allocation is the C++ runtime's reserve for exceptions, made before main:
// with it and every later one gone, no exception can be thrown at all.)
std::vector<std::string> failure_points(unsigned long total) {
    std::set<unsigned long> at;
    for (int i = 0; i < 24; ++i) at.insert(std::lround(2 * std::pow(double(total) / 2, i / 23.0)));
    for (unsigned long i = 1; i <= 24; ++i) at.insert(total * i / 25);
    std::vector<std::string> points;
    for (unsigned long n : at) points.push_back(std::to_string(n) + (points.size() % 2 ? "+" : ""));
    return points;
}

void expect_whole_sheets_or_out_of_memory(const scratch& dir, const result& r, const std::vector<bytes>& reference) {
    ASSERT_TRUE(r.status == 0 || r.status == 2) << "status " << r.status << "\n" << r.err;
    auto lines = lines_of(r.err);
    bool warned = !lines.empty() && lines[0].find("warning") != std::string::npos;
    if (warned) {
        EXPECT_EQ(lines[0].rfind("stencil-sheets: warning: assets/iosevka-heavy.ttf: out of memory; labels use the built-in face on layer", 0), 0u)
            << lines[0];
    }
    auto want = std::vector<std::string>(warned ? 1 : 0, lines.empty() ? "" : lines[0]);
    if (r.status == 2) want.push_back("stencil-sheets: out of memory");
    EXPECT_EQ(lines, want);
    auto names = entries(dir);
    ASSERT_LE(names.size(), 5u);
    EXPECT_TRUE(std::equal(names.begin(), names.end(), five_sheets.begin())) << testing::PrintToString(names);
    if (r.status == 0) EXPECT_EQ(names.size(), 5u);
    int differing = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        if (png_check::read_file(dir / names[i]) == reference[i]) continue;
        ++differing;
        expect_valid_sheet(dir / names[i]);
    }
    EXPECT_LE(differing, warned ? 1 : 0);
}

class failing_allocation : public testing::TestWithParam<int> {};

TEST_P(failing_allocation, ends_in_0_or_2_with_whole_sheets_only) {
#ifndef ALLOC_FAIL_SHIM
    GTEST_SKIP() << "built with AddressSanitizer, whose own malloc the allocation failure shim cannot replace";
#else
    const std::string preload = std::string("LD_PRELOAD=") + ALLOC_FAIL_SHIM;
    scratch clean;
    fs::path count = clean / "allocations";
    result r = clean.run({.environment = {preload, "STENCIL_COUNT_ALLOC=" + count.string()}});
    ASSERT_EQ(r.status, 0) << r.err;
    unsigned long total = std::stoul(std::string(std::istreambuf_iterator<char>(std::ifstream(count).rdbuf()), {}));
    std::vector<bytes> reference;
    for (int layer = 0; layer < 5; ++layer) reference.push_back(png_check::read_file(clean / sheet(layer)));

    auto points = failure_points(total);
    for (size_t i = size_t(GetParam()); i < points.size(); i += point_groups) {
        // Each of "N" and "N+" with each number of jobs.
        const std::string jobs = i / 2 % 2 ? "4" : "1";
        SCOPED_TRACE("allocation " + points[i] + " of " + std::to_string(total) + " failed, --jobs " + jobs);
        scratch dir;
        expect_whole_sheets_or_out_of_memory(
            dir, dir.run({.environment = {preload, "STENCIL_FAIL_ALLOC=" + points[i]}, .args = {"--jobs", jobs}}), reference);
    }
#endif
}

INSTANTIATE_TEST_SUITE_P(points, failing_allocation, testing::Range(0, point_groups),
                         [](const auto& info) { return "group_" + std::to_string(info.param); });

}  // namespace
