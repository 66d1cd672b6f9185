// The real executable run in scratch directories: what it leaves on disk, what it prints
// and its exit status, when all goes well and when the font or the disk fails it.
#include <atomic>
#include <cmath>
#include <functional>
#include <random>
#include <set>

#include "run_harness.hpp"
#include "sfnt_edit.hpp"

namespace {

using namespace run_harness;
namespace fs = std::filesystem;
using png_check::bytes;

TEST(run, writes_five_valid_sheets_silently_and_the_same_bytes_again) {
    scratch dir;
    result r = dir.run();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(entries(dir), five_sheets);
    for (int layer = 0; layer < 5; ++layer) expect_valid_sheet(dir / sheet(layer));

    // Every row of a sheet carries the filter type the selection rule gives.
    bytes file = png_check::read_file(dir / sheet(2));
    std::string error;
    bytes data = png_check::inflated_image_data(png_check::chunks_of(file, error));
    png_check::image img = png_check::decode(file);
    size_t row_len = 6300 * 3;
    ASSERT_EQ(data.size(), 8910 * (row_len + 1));
    bytes prior(row_len, 0);
    for (size_t y = 0; y < 8910; ++y) {
        bytes row(img.rgb.begin() + long(y * row_len), img.rgb.begin() + long((y + 1) * row_len));
        bytes want = png_check::reference_filter_row(row, prior);
        ASSERT_TRUE(std::equal(want.begin(), want.end(), data.begin() + long(y * (row_len + 1)))) << "row " << y;
        prior = std::move(row);
    }

    std::vector<bytes> first;
    for (int layer = 0; layer < 5; ++layer) first.push_back(png_check::read_file(dir / sheet(layer)));
    result again = dir.run();
    EXPECT_EQ(again.status, 0);
    for (int layer = 0; layer < 5; ++layer) EXPECT_EQ(png_check::read_file(dir / sheet(layer)), first[size_t(layer)]);
}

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

TEST(run, a_sheet_name_taken_by_a_directory_fails_that_sheet_only) {
    scratch dir;
    fs::create_directory(dir / sheet(2));
    result r = dir.run();
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "stencil-sheets: out-0002.png: Is a directory\n");
    EXPECT_TRUE(fs::is_directory(dir / sheet(2)));
    EXPECT_EQ(entries(dir), five_sheets);
    for (int layer : {0, 1, 3, 4}) expect_valid_sheet(dir / sheet(layer));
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
    result r = dir.run({.as_nobody = true});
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

TEST(run, sheets_keep_their_permission_bits_and_new_ones_follow_the_umask) {
    scratch dir;
    dir.write(sheet(1), "old");
    chmod((dir / sheet(1)).c_str(), 0604);
    result r = dir.run({.umask = 027});
    EXPECT_EQ(r.status, 0) << r.err;
    struct stat st;
    ASSERT_EQ(stat((dir / sheet(1)).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
    ASSERT_EQ(stat((dir / sheet(0)).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    expect_valid_sheet(dir / sheet(1));
}

TEST(run, links_and_setuid_sheets_are_replaced_by_plain_sheets_and_link_targets_stay) {
    scratch dir;
    dir.write("target", "target");
    chmod((dir / "target").c_str(), 0644);
    fs::create_symlink("target", dir / sheet(0));
    dir.write(sheet(1), "old");
    chmod((dir / sheet(1)).c_str(), 07755);
    fs::create_symlink("nowhere", dir / sheet(3));
    result r = dir.run({.umask = 077});
    EXPECT_EQ(r.status, 0) << r.err;
    auto mode_of = [&](const std::string& name) {
        struct stat st {};
        EXPECT_EQ(lstat((dir / name).c_str(), &st), 0) << name;
        EXPECT_TRUE(S_ISREG(st.st_mode)) << name;
        return st.st_mode & 07777;
    };
    EXPECT_EQ(mode_of(sheet(0)), 0600u);
    EXPECT_EQ(mode_of(sheet(1)), 0755u);
    EXPECT_EQ(mode_of(sheet(2)), 0600u);
    EXPECT_EQ(mode_of(sheet(3)), 0600u);
    EXPECT_EQ(mode_of("target"), 0644u);
    EXPECT_EQ(png_check::read_file(dir / "target"), (bytes{'t', 'a', 'r', 'g', 'e', 't'}));
    auto want = five_sheets;
    want.push_back("target");
    EXPECT_EQ(entries(dir), want);
    for (int layer : {0, 1, 3}) expect_valid_sheet(dir / sheet(layer));
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__has_feature)
#define ADDRESS_SPACE_LIMITS_WORK 1
#elif defined(__has_feature)
#if !__has_feature(address_sanitizer)
#define ADDRESS_SPACE_LIMITS_WORK 1
#endif
#endif

#if ADDRESS_SPACE_LIMITS_WORK
// The run needs about 20 MiB of address space, most of it for its libraries and the font.
TEST(run, too_little_memory_exits_2_with_a_message) {
    scratch dir;
    dir.write(sheet(0), "old");
    result r = dir.run({.address_space = 12u << 20});
    EXPECT_EQ(r.status, 2);
    auto lines = lines_of(r.err);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "stencil-sheets: out of memory");
    EXPECT_EQ(entries(dir), std::vector<std::string>{sheet(0)});
    EXPECT_EQ(png_check::read_file(dir / sheet(0)), (bytes{'o', 'l', 'd'}));
}
#endif

// Polls until `ready` holds; false when it still does not at the deadline.
bool eventually(const std::function<bool()>& ready) {
    auto deadline = std::chrono::steady_clock::now() + run_deadline;
    while (!ready()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// The temporary file that the run `pid` writes sheet `name` to, when there is one:
// ".NAME.stencil-sheets-PID-XXXXXXXX.tmp", eight hex digits.
std::optional<fs::path> temporary_of(const scratch& dir, const std::string& name, pid_t pid) {
    std::string prefix = "." + name + ".stencil-sheets-" + std::to_string(pid) + "-", suffix = ".tmp";
    for (const auto& e : fs::directory_iterator(dir.path())) {
        std::string n = e.path().filename().string();
        if (n.size() != prefix.size() + 8 + suffix.size() || n.rfind(prefix, 0) != 0 || !n.ends_with(suffix)) continue;
        if (std::all_of(n.begin() + long(prefix.size()), n.end() - long(suffix.size()), isxdigit)) return e.path();
    }
    return {};
}

// Whether the run `pid` has written some of sheet `name` but not all.
bool writing(const scratch& dir, const std::string& name, pid_t pid) {
    auto temp = temporary_of(dir, name, pid);
    std::error_code ec;
    return temp && fs::file_size(*temp, ec) > 100000 && !ec;
}

TEST(run, killed_while_writing_leaves_old_or_complete_sheets_and_a_named_temporary_file_later_runs_leave_alone) {
    if (!slow_writes_available) GTEST_SKIP() << "a run is caught mid-write only with the slow-write shim, which the sanitizers exclude";
    scratch dir;
    for (int layer = 0; layer < 5; ++layer) dir.write(sheet(layer), "old");
    child c = dir.start({.slow_writes = true});
    bool caught = eventually([&] { return writing(dir, sheet(2), c.pid); });
    kill(c.pid, SIGKILL);
    result killed = dir.finish(c);
    ASSERT_TRUE(caught) << "the run ended before it could be killed";
    EXPECT_EQ(killed.status, 128 + SIGKILL);
    for (int layer = 0; layer < 5; ++layer) {
        if (layer < 2) {
            expect_valid_sheet(dir / sheet(layer));
        } else {
            EXPECT_EQ(png_check::read_file(dir / sheet(layer)), (bytes{'o', 'l', 'd'})) << sheet(layer);
        }
    }
    auto left = temporary_of(dir, sheet(2), c.pid);
    ASSERT_TRUE(left);
    bytes partial = png_check::read_file(*left);

    // It may be a live run's file for all a later run can tell.
    result r = dir.run();
    EXPECT_EQ(r.status, 0) << r.err;
    auto want = five_sheets;
    want.insert(want.begin(), left->filename().string());
    EXPECT_EQ(entries(dir), want);
    EXPECT_EQ(png_check::read_file(*left), partial);
}

// SIGINT, SIGTERM, SIGHUP in the middle of the third sheet: the run ends by that signal,
// its temporary file gone, the sheets before it new and the rest old. A signal ignored when
// the run started (nohup, a background job) stays ignored.
struct interruption {
    const char* name;
    int signal;
    bool ignored_at_start = false;
};

void PrintTo(const interruption& c, std::ostream* os) { *os << c.name; }

class interrupted : public testing::TestWithParam<interruption> {};

TEST_P(interrupted, mid_write) {
    if (!slow_writes_available) GTEST_SKIP() << "a run is caught mid-write only with the slow-write shim, which the sanitizers exclude";
    const interruption& c = GetParam();
    scratch dir;
    for (int layer = 0; layer < 5; ++layer) dir.write(sheet(layer), "old");
    // The PDFs are written all along the run: their temporary files go too.
    options o{.args = {"--pdf", "sheets.pdf", "--image-pdf", "images.pdf"}, .slow_writes = true};
    if (c.ignored_at_start) o.ignored_signals = {c.signal};
    child run = dir.start(o);
    bool caught = eventually([&] { return writing(dir, sheet(2), run.pid); });
    kill(run.pid, c.signal);
    result r = dir.finish(run);
    ASSERT_TRUE(caught) << "the run ended before the signal";
    EXPECT_EQ(r.err, "");
    if (c.ignored_at_start) {
        auto with_pdfs = five_sheets;
        with_pdfs.insert(with_pdfs.begin(), "images.pdf");
        with_pdfs.push_back("sheets.pdf");
        EXPECT_EQ(entries(dir), with_pdfs);
        EXPECT_EQ(r.status, 0);
        for (int layer = 0; layer < 5; ++layer) expect_valid_sheet(dir / sheet(layer));
        return;
    }
    EXPECT_EQ(r.status, 128 + c.signal);
    EXPECT_EQ(entries(dir), five_sheets);
    for (int layer = 0; layer < 5; ++layer) {
        if (layer < 2) {
            expect_valid_sheet(dir / sheet(layer));
        } else {
            EXPECT_EQ(png_check::read_file(dir / sheet(layer)), (bytes{'o', 'l', 'd'})) << sheet(layer);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(signals, interrupted,
                         testing::Values(interruption{"sigint", SIGINT}, interruption{"sigterm", SIGTERM},
                                         interruption{"sighup", SIGHUP},
                                         interruption{"sighup_ignored_by_nohup", SIGHUP, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Runs started together in one directory: each exits 0 in silence, and every time a sheet's
// name is read while they run it holds a whole sheet, the same bytes as in the end.
class simultaneous : public testing::TestWithParam<int> {};

size_t hash_of(const bytes& b) {
    return std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
}

TEST_P(simultaneous, runs_all_succeed_and_every_name_always_holds_a_whole_sheet) {
    scratch dir;
    std::vector<child> runs;
    for (int i = 0; i < GetParam(); ++i) runs.push_back(dir.start({.slow_writes = true}));
    std::atomic<bool> done{false};
    std::vector<std::set<size_t>> seen(5);
    std::vector<std::string> faults;
    int samples = 0;
    std::thread sampler([&] {
        while (!done) {
            for (int layer = 0; layer < 5; ++layer) {
                bytes file = png_check::read_file(dir / sheet(layer));
                if (file.empty()) continue;  // not there yet
                std::string error;
                auto chunks = png_check::chunks_of(file, error);
                if (error.empty() && (chunks.empty() || chunks.back().type != "IEND")) error = "no IEND";
                if (!error.empty() && faults.size() < 5) faults.push_back(sheet(layer) + ": " + error);
                seen[size_t(layer)].insert(hash_of(file));
                ++samples;
            }
        }
    });
    std::vector<result> results;
    for (const child& c : runs) results.push_back(dir.finish(c));
    done = true;
    sampler.join();
    for (const result& r : results) {
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
    }
    EXPECT_EQ(faults, std::vector<std::string>{});
    EXPECT_GT(samples, 0);
    EXPECT_EQ(entries(dir), five_sheets);
    for (int layer = 0; layer < 5; ++layer) {
        expect_valid_sheet(dir / sheet(layer));
        EXPECT_EQ(seen[size_t(layer)], std::set<size_t>{hash_of(png_check::read_file(dir / sheet(layer)))}) << sheet(layer);
    }
}

INSTANTIATE_TEST_SUITE_P(in_one_directory, simultaneous, testing::Values(2, 3),
                         [](const auto& info) { return std::to_string(info.param) + "_runs"; });

TEST(run, a_neighbour_run_killed_mid_write_takes_nothing_of_the_others) {
    if (!slow_writes_available) GTEST_SKIP() << "a run is caught mid-write only with the slow-write shim, which the sanitizers exclude";
    scratch dir;
    child first = dir.start({.slow_writes = true});
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    child second = dir.start({.slow_writes = true});
    bool caught = eventually([&] { return fs::exists(dir / sheet(0)) && temporary_of(dir, sheet(0), second.pid); });
    kill(second.pid, SIGTERM);
    result killed = dir.finish(second), whole = dir.finish(first);
    ASSERT_TRUE(caught) << "the second run was not caught writing";
    EXPECT_EQ(killed.status, 128 + SIGTERM);
    EXPECT_EQ(whole.status, 0);
    EXPECT_EQ(whole.err, "");
    EXPECT_EQ(entries(dir), five_sheets);
    for (int layer = 0; layer < 5; ++layer) expect_valid_sheet(dir / sheet(layer));
}

TEST(run, a_closed_stderr_loses_only_the_messages) {
    scratch dir;
    fs::create_directory(dir / sheet(2));
    result r = dir.run({.with_font = false, .stderr_unread = true});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(entries(dir), five_sheets);
    for (int layer : {0, 1, 3, 4}) expect_valid_sheet(dir / sheet(layer));
}

// Allocation failures injected by a preloaded shim (alloc_fail_shim.c) at points spread
// over a whole run. Each run ends with exit 0 (a font load that ran out of memory only
// warns) or 2 with "out of memory", never 1 and never a crash, and leaves no temporary file;
// the sheets it leaves are the first ones, each the same bytes as without the failure but
// for the one labelled in the built-in face after such a warning.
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
        EXPECT_EQ(lines[0], "stencil-sheets: warning: assets/iosevka-heavy.ttf: out of memory; labels use the built-in face");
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
        SCOPED_TRACE("allocation " + points[i] + " of " + std::to_string(total) + " failed");
        scratch dir;
        expect_whole_sheets_or_out_of_memory(dir, dir.run({.environment = {preload, "STENCIL_FAIL_ALLOC=" + points[i]}}),
                                             reference);
    }
#endif
}

INSTANTIATE_TEST_SUITE_P(points, failing_allocation, testing::Range(0, point_groups),
                         [](const auto& info) { return "group_" + std::to_string(info.param); });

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
        font_case{"glyphs_far_larger_than_the_page", [] {
                      return edited(dejavu, [](sfnt_edit::font& f) { sfnt_edit::put_u16(f.tables["head"], 18, 16); });
                  }, true},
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

// Font paths that are no font file at all: each is refused at once with its reason, without
// waiting for a writer or reading gigabytes.
struct special_font {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* reason;
};

void PrintTo(const special_font& c, std::ostream* os) { *os << c.name; }

class special_font_file : public testing::TestWithParam<special_font> {};

TEST_P(special_font_file, is_refused_with_one_warning) {
    scratch dir;
    fs::create_directory(dir / "assets");
    GetParam().make(dir / "assets/iosevka-heavy.ttf");
    result r = dir.run({.with_font = false});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, std::string("stencil-sheets: warning: assets/iosevka-heavy.ttf: ") + GetParam().reason +
                         "; labels use the built-in face\n");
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
                                 }, "larger than 64 MiB"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(run, an_unreadable_font_warns_and_falls_back) {
    scratch dir;
    fs::create_directory(dir / "assets");
    fs::copy_file(dejavu, dir / "assets/iosevka-heavy.ttf");
    chmod((dir / "assets/iosevka-heavy.ttf").c_str(), 0);
    if (getuid() == 0) ASSERT_EQ(chown(dir.path().c_str(), nobody, nogroup), 0);
    result r = dir.run({.with_font = false, .as_nobody = true});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "stencil-sheets: warning: assets/iosevka-heavy.ttf: Permission denied; labels use the built-in face\n");
    fs::remove_all(dir / "assets");
    EXPECT_EQ(entries(dir), five_sheets);
}

TEST(run, a_font_path_that_is_a_directory_warns_and_falls_back) {
    scratch dir;
    fs::create_directories(dir / "assets/iosevka-heavy.ttf");
    result r = dir.run({.with_font = false});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "stencil-sheets: warning: assets/iosevka-heavy.ttf: Is a directory; labels use the built-in face\n");
    fs::remove_all(dir / "assets");
    EXPECT_EQ(entries(dir), five_sheets);
}

}  // namespace
