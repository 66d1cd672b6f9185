// Runs interrupted mid-write, by signals and by each other: each name always holds the old
// sheet or a whole new one, and a run's temporary files go with it but after SIGKILL.
#include <atomic>
#include <set>

#include "run_harness.hpp"

namespace {

using namespace run_harness;
namespace fs = std::filesystem;
using png_check::bytes;

TEST(run, killed_while_writing_leaves_old_or_complete_sheets_and_a_named_temporary_file_later_runs_leave_alone) {
    if (!slow_writes_available) GTEST_SKIP() << "a run is caught mid-write only with the slow-write shim, which the sanitizers exclude";
    scratch dir;
    for (int layer = 0; layer < 5; ++layer) dir.write(sheet(layer), "old");
    child c = dir.start({.slow_writes = true});
    bool caught = eventually(c, [&] { return writing(dir, sheet(2), c.pid); });
    kill(c.pid, SIGKILL);
    result killed = dir.finish(c);
    ASSERT_TRUE(caught) << "the run ended before it could be killed: " << ending(killed);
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
// the run started (nohup, a background job) stays ignored. Made two sheets at a time, the
// third is written while the fourth is made and the fifth waits for its turn on a thread:
// the signal is the main thread's, with every file the run has open.
struct interruption {
    const char* name;
    int signal;
    bool ignored_at_start = false;
    const char* jobs = nullptr;  // --jobs; by default as many sheets at once as processors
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
    if (c.jobs) o.args.insert(o.args.end(), {"--jobs", c.jobs});
    child run = dir.start(o);
    bool caught = eventually(run, [&] { return writing(dir, sheet(2), run.pid); });
    kill(run.pid, c.signal);
    result r = dir.finish(run);
    ASSERT_TRUE(caught) << "the run ended before the signal: " << ending(r);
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
    EXPECT_EQ(r.signal, c.signal) << "exited with " << r.status << " rather than dying by the signal";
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
                                         interruption{"sighup_ignored_by_nohup", SIGHUP, true},
                                         interruption{"sigquit", SIGQUIT}, interruption{"sigusr1", SIGUSR1},
                                         interruption{"sigusr2", SIGUSR2}, interruption{"sigalrm", SIGALRM},
                                         interruption{"sigvtalrm", SIGVTALRM}, interruption{"sigprof", SIGPROF},
                                         interruption{"sigxcpu", SIGXCPU}, interruption{"sigsegv", SIGSEGV},
                                         interruption{"sigrtmin", SIGRTMIN}, interruption{"sigrtmax", SIGRTMAX},
                                         interruption{"sigusr1_ignored_at_start", SIGUSR1, true},
                                         interruption{"sigterm_one_sheet_at_a_time", SIGTERM, false, "1"},
                                         interruption{"sigint_two_sheets_at_a_time", SIGINT, false, "2"},
                                         interruption{"sigterm_two_sheets_at_a_time", SIGTERM, false, "2"},
                                         interruption{"sighup_ignored_two_sheets_at_a_time", SIGHUP, true, "2"}),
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
    bool caught = eventually(second, [&] { return fs::exists(dir / sheet(0)) && temporary_of(dir, sheet(0), second.pid); });
    kill(second.pid, SIGTERM);
    result killed = dir.finish(second), whole = dir.finish(first);
    ASSERT_TRUE(caught) << "the second run was not caught writing its first sheet after the first run's; the first ended with "
                        << ending(whole) << "; the second with " << ending(killed);
    EXPECT_EQ(killed.status, 128 + SIGTERM);
    EXPECT_EQ(whole.status, 0);
    EXPECT_EQ(whole.err, "");
    EXPECT_EQ(entries(dir), five_sheets);
    for (int layer = 0; layer < 5; ++layer) expect_valid_sheet(dir / sheet(layer));
}

}  // namespace
