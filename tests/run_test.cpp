// The real executable run in scratch directories: what it leaves on disk, what it prints
// and its exit status, when all goes well and when the font or the disk fails it.
#include <sys/socket.h>
#include <sys/un.h>

#include <atomic>
#include <climits>
#include <cmath>
#include <functional>
#include <map>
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
std::optional<fs::path> temporary_of(const fs::path& dir, const std::string& name, pid_t pid) {
    std::string prefix = "." + name + ".stencil-sheets-" + std::to_string(pid) + "-", suffix = ".tmp";
    for (const auto& e : fs::directory_iterator(dir)) {
        std::string n = e.path().filename().string();
        if (n.size() != prefix.size() + 8 + suffix.size() || n.rfind(prefix, 0) != 0 || !n.ends_with(suffix)) continue;
        if (std::all_of(n.begin() + long(prefix.size()), n.end() - long(suffix.size()), isxdigit)) return e.path();
    }
    return {};
}

std::optional<fs::path> temporary_of(const scratch& dir, const std::string& name, pid_t pid) {
    return temporary_of(dir.path(), name, pid);
}

// Whether the run `pid` has written some of sheet `name` in `dir` but not all.
bool writing(const fs::path& dir, const std::string& name, pid_t pid) {
    auto temp = temporary_of(dir, name, pid);
    std::error_code ec;
    return temp && fs::file_size(*temp, ec) > 100000 && !ec;
}

bool writing(const scratch& dir, const std::string& name, pid_t pid) { return writing(dir.path(), name, pid); }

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
                                         interruption{"sigusr1_ignored_at_start", SIGUSR1, true}),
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

// Outputs that are special files, standard output, each other or the font; closed standard
// descriptors; a moving or deep output directory; the flushing of each file. One row per
// case: the run's status and messages, then what the row's check finds on disk and on the
// outputs, and in every row no temporary file left anywhere.
struct finished_run {
    const scratch& dir;
    const result& r;
    const bytes& fifo;  // what a reader of the row's FIFO got
};

struct output_case {
    const char* name;
    std::function<void(const scratch&)> prepare = [](const scratch&) {};
    options run;
    const char* fifo_read = nullptr;  // a FIFO of this name is read all along the run
    bool io_shim = false;             // io_fault_shim.c preloaded, for run.environment's settings
    std::function<void(const scratch&, const child&)> during = [](const scratch&, const child&) {};
    int status = 0;
    std::vector<std::string> err;  // unless stderr is closed
    std::function<void(const finished_run&)> check = [](const finished_run&) {};
};

void PrintTo(const output_case& c, std::ostream* os) { *os << c.name; }

// Reads a FIFO in the background for as long as a run goes on, as a process waiting on it
// would; opened without waiting, so that a FIFO nobody writes does not hang the test.
class fifo_reader {
public:
    explicit fifo_reader(const fs::path& fifo) : fd_(open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {
        thread_ = std::thread([this] {
            for (bool last = false; !last;) {
                last = done_;
                uint8_t buf[65536];
                for (ssize_t n; (n = read(fd_, buf, sizeof buf)) > 0;) bytes_.insert(bytes_.end(), buf, buf + n);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    fifo_reader(const fifo_reader&) = delete;
    fifo_reader& operator=(const fifo_reader&) = delete;
    // Everything it read, once the run is over.
    bytes finish() {
        done_ = true;
        thread_.join();
        close(fd_);
        return bytes_;
    }

private:
    int fd_;
    std::atomic<bool> done_{false};
    bytes bytes_;
    std::thread thread_;
};

std::map<std::string, bytes> files_in(const fs::path& dir) {
    std::map<std::string, bytes> files;
    for (const auto& e : fs::directory_iterator(dir)) {
        if (e.is_regular_file()) files[e.path().filename().string()] = png_check::read_file(e.path());
    }
    return files;
}

// What a run with `args` writes where nothing goes wrong: the rows' reference.
std::map<std::string, bytes> clean_run(const std::vector<std::string>& args) {
    scratch dir;
    result r = dir.run({.args = args});
    EXPECT_EQ(r.status, 0) << r.err;
    return files_in(dir.path());
}

const bytes& reference_pdf() {
    static const bytes pdf = clean_run({"--pdf", "sheets.pdf"})["sheets.pdf"];
    return pdf;
}

bytes bytes_of(const std::string& s) { return bytes(s.begin(), s.end()); }

std::vector<std::string> temporary_files_under(const fs::path& dir) {
    std::vector<std::string> found;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        if (e.path().filename().string().find(".stencil-sheets-") != std::string::npos) found.push_back(e.path());
    }
    return found;
}

bool is_a_fifo(const fs::path& p) { return fs::is_fifo(fs::symlink_status(p)); }

void expect_five_valid_sheets(const fs::path& dir) {
    for (int layer = 0; layer < 5; ++layer) expect_valid_sheet(dir / sheet(layer));
}

std::vector<std::string> sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

std::vector<std::string> names_in(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    return sorted(names);
}

std::vector<std::string> five_sheets_and(const std::vector<std::string>& more) {
    std::vector<std::string> names = five_sheets;
    names.insert(names.end(), more.begin(), more.end());
    return sorted(names);
}

// The directories of the relative path `deep` under `dir`, walked one level at a time (made
// where `make`), since the whole path is longer than one system call takes; the deepest, open.
int walk_directories(const fs::path& dir, const std::string& deep, bool make) {
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (size_t at = 0; at < deep.size();) {
        size_t end = std::min(deep.find('/', at), deep.size());
        std::string part = deep.substr(at, end - at);
        if (make) mkdirat(fd, part.c_str(), 0755);
        int next = openat(fd, part.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        close(fd);
        fd = next;
        at = end + 1;
    }
    return fd;
}

// A relative path of exactly `length` bytes, of directory names of 200 bytes at most.
std::string long_relative_path(size_t length) {
    std::string p;
    while (p.size() < length) {
        if (!p.empty()) p += '/';
        p.append(std::min<size_t>(200, length - p.size()), 'd');
    }
    return p;
}

// With the output file at most PATH_MAX - 1 bytes long, a legal path.
const std::string deep_dir = long_relative_path(PATH_MAX - 1 - sheet(0).size() - 1);

// Renames the output directory d to e while the run writes its third sheet, then sends `sig`.
std::function<void(const scratch&, const child&)> rename_output_dir_mid_run(int sig) {
    return [sig](const scratch& dir, const child& c) {
        EXPECT_TRUE(eventually([&] { return writing(dir / "d", sheet(2), c.pid); })) << "not caught writing";
        fs::rename(dir / "d", dir / "e");
        if (sig) kill(c.pid, sig);
    };
}

void make_d(const scratch& dir) { fs::create_directory(dir / "d"); }

// A Unix domain socket bound at `p`, left there once its descriptor is closed.
void make_socket(const fs::path& p) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(p.string().size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, p.c_str());
    EXPECT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
    close(fd);
}

void copy_font(const fs::path& to) {
    fs::create_directories(to.parent_path());
    fs::copy_file(std::string(SOURCE_DIR) + "/assets/iosevka-heavy.ttf", to);
}

// The files a run writes with a closed standard descriptor are those of a run without.
std::function<void(const finished_run&)> same_files_as_a_clean_run(const std::vector<std::string>& args) {
    return [args](const finished_run& f) {
        std::map<std::string, bytes> got = files_in(f.dir.path()), want = clean_run(args);
        ASSERT_EQ(got.size(), want.size());
        for (const auto& [name, content] : want) EXPECT_TRUE(got[name] == content) << name << " differs";
    };
}

const std::vector<std::string> with_missing_font = {"--svg", "--pdf", "sheets.pdf", "--font", "missing.ttf"};
const std::string try_help = "Try 'stencil-sheets --help'.";

#ifdef IO_FAULT_SHIM
const char* const io_fault_shim = IO_FAULT_SHIM;
#else
const char* const io_fault_shim = nullptr;
#endif

class outputs : public testing::TestWithParam<output_case> {};

TEST_P(outputs, are_written_or_refused_as_the_case_wants) {
    const output_case& c = GetParam();
    if (c.run.slow_writes && !slow_writes_available) GTEST_SKIP() << "needs the slow-write shim, which the sanitizers exclude";
    if (c.io_shim && !io_fault_shim) GTEST_SKIP() << "needs the I/O fault shim, which the sanitizers exclude";
    scratch dir;
    c.prepare(dir);
    const std::vector<std::string> before = entries(dir);
    options o = c.run;
    if (c.io_shim) o.environment.push_back(std::string("LD_PRELOAD=") + io_fault_shim);
    std::optional<fifo_reader> reader;
    if (c.fifo_read) {
        ASSERT_EQ(mkfifo((dir / c.fifo_read).c_str(), 0644), 0);
        reader.emplace(dir / c.fifo_read);
    }
    child run = dir.start(o);
    c.during(dir, run);
    result r = dir.finish(run);
    const bytes fifo = reader ? reader->finish() : bytes{};
    EXPECT_EQ(r.status, c.status) << r.err;
    if (std::find(o.closed_fds.begin(), o.closed_fds.end(), 2) == o.closed_fds.end()) EXPECT_EQ(lines_of(r.err), c.err);
    if (c.status == 64) EXPECT_EQ(entries(dir), before) << "a usage error wrote something";
    c.check({dir, r, fifo});
    EXPECT_EQ(temporary_files_under(dir.path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    table, outputs,
    testing::Values(
        // Special files are written in place, never replaced.
        output_case{.name = "pdf_through_a_link_to_dev_null",
                    .prepare = [](const scratch& d) { fs::create_symlink("/dev/null", d / "null.pdf"); },
                    .run = {.args = {"--pdf", "null.pdf"}},
                    .check = [](const finished_run& f) {
                        EXPECT_TRUE(fs::is_symlink(f.dir / "null.pdf"));
                        EXPECT_TRUE(fs::is_character_file("/dev/null"));
                        EXPECT_EQ(entries(f.dir), five_sheets_and({"null.pdf"}));
                        expect_five_valid_sheets(f.dir.path());
                    }},
        output_case{.name = "pdf_through_a_link_to_dev_full_fails_full",
                    .prepare = [](const scratch& d) { fs::create_symlink("/dev/full", d / "full.pdf"); },
                    .run = {.args = {"--pdf", "full.pdf"}},
                    .status = 1,
                    .err = {"stencil-sheets: full.pdf: No space left on device"},
                    .check = [](const finished_run& f) {
                        EXPECT_TRUE(fs::is_symlink(f.dir / "full.pdf"));
                        expect_five_valid_sheets(f.dir.path());
                    }},
        output_case{.name = "pdf_into_a_fifo_reaches_its_reader",
                    .run = {.args = {"--pdf", "pipe.pdf"}},
                    .fifo_read = "pipe.pdf",
                    .check = [](const finished_run& f) {
                        EXPECT_TRUE(is_a_fifo(f.dir / "pipe.pdf"));
                        EXPECT_TRUE(f.fifo == reference_pdf()) << f.fifo.size() << " bytes read";
                    }},
        output_case{.name = "sheet_into_a_fifo_reaches_its_reader",
                    .fifo_read = "out-0002.png",
                    .check = [](const finished_run& f) {
                        EXPECT_TRUE(is_a_fifo(f.dir / sheet(2)));
                        EXPECT_TRUE(f.fifo == clean_run({})[sheet(2)]) << f.fifo.size() << " bytes read";
                    }},
        output_case{.name = "pdf_into_a_fifo_nobody_reads_fails_at_once",
                    .prepare = [](const scratch& d) { ASSERT_EQ(mkfifo((d / "pipe.pdf").c_str(), 0644), 0); },
                    .run = {.args = {"--pdf", "pipe.pdf"}},
                    .status = 1,
                    .err = {"stencil-sheets: pipe.pdf: No such device or address"},
                    .check = [](const finished_run& f) {
                        EXPECT_TRUE(is_a_fifo(f.dir / "pipe.pdf"));
                        expect_five_valid_sheets(f.dir.path());
                    }},
        // A socket cannot be opened as a file: that output alone fails.
        output_case{.name = "pdf_at_a_socket_fails_alone",
                    .prepare = [](const scratch& d) { make_socket(d / "sock.pdf"); },
                    .run = {.args = {"--pdf", "sock.pdf"}},
                    .status = 1,
                    .err = {"stencil-sheets: sock.pdf: Operation not supported"},
                    .check = [](const finished_run& f) {
                        EXPECT_TRUE(fs::is_socket(f.dir / "sock.pdf"));
                        expect_five_valid_sheets(f.dir.path());
                    }},
        output_case{.name = "sheet_at_a_link_to_a_socket_fails_alone",
                    .prepare = [](const scratch& d) {
                        make_socket(d / "sock");
                        fs::create_symlink("sock", d / sheet(2));
                    },
                    .status = 1,
                    .err = {"stencil-sheets: out-0002.png: Operation not supported"},
                    .check = [](const finished_run& f) {
                        EXPECT_TRUE(fs::is_symlink(f.dir / sheet(2)));
                        EXPECT_TRUE(fs::is_socket(f.dir / "sock"));
                        for (int layer : {0, 1, 3, 4}) expect_valid_sheet(f.dir / sheet(layer));
                    }},
        output_case{.name = "pdf_dash_is_standard_output",
                    .run = {.stdout_read = true, .args = {"--pdf", "-"}},
                    .check = [](const finished_run& f) {
                        EXPECT_TRUE(bytes_of(f.r.out) == reference_pdf()) << f.r.out.size() << " bytes out";
                        EXPECT_EQ(entries(f.dir), five_sheets);
                    }},
        output_case{.name = "image_pdf_dash_is_standard_output",
                    .run = {.stdout_read = true, .args = {"--image-pdf", "-"}},
                    .check = [](const finished_run& f) {
                        bytes want = clean_run({"--image-pdf", "images.pdf"})["images.pdf"];
                        EXPECT_TRUE(bytes_of(f.r.out) == want) << f.r.out.size() << " bytes out";
                        EXPECT_EQ(entries(f.dir), five_sheets);
                    }},
        output_case{.name = "pdf_dash_is_standard_output_also_with_an_output_dir",
                    .prepare = make_d,
                    .run = {.stdout_read = true, .args = {"-o", "d", "--pdf", "-"}},
                    .check = [](const finished_run& f) {
                        EXPECT_TRUE(bytes_of(f.r.out) == reference_pdf()) << f.r.out.size() << " bytes out";
                        EXPECT_EQ(names_in(f.dir / "d"), five_sheets);
                    }},
        output_case{.name = "pdf_through_a_link_to_dev_stdout",
                    .prepare = [](const scratch& d) { fs::create_symlink("/dev/stdout", d / "out.pdf"); },
                    .run = {.stdout_read = true, .args = {"--pdf", "out.pdf"}},
                    .check = [](const finished_run& f) {
                        EXPECT_TRUE(fs::is_symlink(f.dir / "out.pdf"));
                        EXPECT_TRUE(bytes_of(f.r.out) == reference_pdf()) << f.r.out.size() << " bytes out";
                    }},
        output_case{.name = "pdf_through_a_link_to_dev_stdout_redirected_to_a_file",
                    .prepare = [](const scratch& d) { fs::create_symlink("/dev/stdout", d / "out.pdf"); },
                    .run = {.args = {"--pdf", "out.pdf"}},
                    .check = [](const finished_run& f) {
                        EXPECT_TRUE(fs::is_symlink(f.dir / "out.pdf"));
                        EXPECT_TRUE(bytes_of(f.r.out) == reference_pdf()) << f.r.out.size() << " bytes out";
                    }},
        // Closed standard descriptors: no file takes their place.
        output_case{.name = "closed_stderr_keeps_the_warning_out_of_the_files",
                    .run = {.closed_fds = {2}, .args = with_missing_font},
                    .check = same_files_as_a_clean_run(with_missing_font)},
        output_case{.name = "closed_stdin_stdout_and_stderr",
                    .run = {.closed_fds = {0, 1, 2}, .args = with_missing_font},
                    .check = same_files_as_a_clean_run(with_missing_font)},
        // Outputs that name each other or the font: a usage error, nothing written.
        output_case{.name = "pdf_over_a_sheet",
                    .run = {.args = {"--pdf", "out-0000.png"}},
                    .status = 64,
                    .err = {"stencil-sheets: --pdf out-0000.png and the sheet out-0000.png name one file"}},
        output_case{.name = "image_pdf_over_the_pdf",
                    .run = {.args = {"--pdf", "sheets.pdf", "--image-pdf", "sheets.pdf"}},
                    .status = 64,
                    .err = {"stencil-sheets: --image-pdf sheets.pdf and --pdf sheets.pdf name one file"}},
        output_case{.name = "pdf_over_an_svg_drawing",
                    .run = {.args = {"--pdf", "out-0002.svg", "--svg"}},
                    .status = 64,
                    .err = {"stencil-sheets: --pdf out-0002.svg and the SVG drawing out-0002.svg name one file"}},
        output_case{.name = "image_pdf_over_a_dxf",
                    .run = {.args = {"--cut", "--image-pdf", "out-0003.dxf"}},
                    .status = 64,
                    .err = {"stencil-sheets: --image-pdf out-0003.dxf and the DXF out-0003.dxf name one file"}},
        // Shell: stencil-sheets --pdf - > out-0000.png, where the sheet's rename would unlink the PDF.
        output_case{.name = "pdf_dash_onto_a_sheet_standard_output_is_open_on",
                    .prepare = [](const scratch& d) {
                        for (int layer = 0; layer < 5; ++layer) d.write(sheet(layer), "old");
                    },
                    .run = {.stdout_path = sheet(0), .args = {"--pdf", "-"}},
                    .status = 64,
                    .err = {"stencil-sheets: --pdf - and the sheet out-0000.png name one file"}},
        output_case{.name = "pdf_over_a_sheet_through_a_linked_directory",
                    .prepare = [](const scratch& d) { fs::create_directory_symlink(".", d / "here"); },
                    .run = {.args = {"--pdf", "here/out-0001.png"}},
                    .status = 64,
                    .err = {"stencil-sheets: --pdf here/out-0001.png and the sheet out-0001.png name one file"}},
        output_case{.name = "pdf_over_a_sheet_in_the_output_dir",
                    .prepare = make_d,
                    .run = {.args = {"-o", "d", "--pdf", "./out-0003.png"}},
                    .status = 64,
                    .err = {"stencil-sheets: --pdf d/./out-0003.png and the sheet d/out-0003.png name one file"}},
        output_case{.name = "pdf_over_the_font_given",
                    .prepare = [](const scratch& d) { copy_font(d / "f.ttf"); },
                    .run = {.args = {"--font", "f.ttf", "--pdf", "f.ttf"}},
                    .status = 64,
                    .err = {"stencil-sheets: --pdf f.ttf and --font f.ttf name one file"}},
        output_case{.name = "pdf_over_the_default_font",
                    .prepare = [](const scratch& d) { copy_font(d / "assets/iosevka-heavy.ttf"); },
                    .run = {.with_font = false, .args = {"--pdf", "assets/iosevka-heavy.ttf"}},
                    .status = 64,
                    .err = {"stencil-sheets: --pdf assets/iosevka-heavy.ttf and the font assets/iosevka-heavy.ttf "
                            "name one file"}},
        output_case{.name = "pdf_over_the_font_through_a_hard_link",
                    .prepare = [](const scratch& d) {
                        copy_font(d / "f.ttf");
                        fs::create_hard_link(d / "f.ttf", d / "g.ttf");
                    },
                    .run = {.args = {"--font", "f.ttf", "--pdf", "g.ttf"}},
                    .status = 64,
                    .err = {"stencil-sheets: --pdf g.ttf and --font f.ttf name one file"}},
        // The output directory is held for the run.
        output_case{.name = "output_dir_renamed_mid_run_takes_every_file_along",
                    .prepare = make_d,
                    .run = {.args = {"-o", "d", "--pdf", "sheets.pdf"}, .slow_writes = true},
                    .during = rename_output_dir_mid_run(0),
                    .check = [](const finished_run& f) {
                        EXPECT_FALSE(fs::exists(f.dir / "d"));
                        EXPECT_EQ(names_in(f.dir / "e"), five_sheets_and({"sheets.pdf"}));
                        expect_five_valid_sheets(f.dir / "e");
                    }},
        output_case{.name = "output_dir_renamed_then_sigterm_leaves_no_temporary_file",
                    .prepare = make_d,
                    .run = {.args = {"-o", "d", "--pdf", "sheets.pdf"}, .slow_writes = true},
                    .during = rename_output_dir_mid_run(SIGTERM),
                    .status = 128 + SIGTERM,
                    .check = [](const finished_run& f) {
                        EXPECT_EQ(names_in(f.dir / "e"), (std::vector<std::string>{sheet(0), sheet(1)}));
                    }},
        output_case{.name = "output_path_one_byte_short_of_path_max",
                    .prepare = [](const scratch& d) { close(walk_directories(d.path(), deep_dir, true)); },
                    .run = {.args = {"-o", deep_dir, "--pdf", "sheets.pdf"}},
                    .check = [](const finished_run& f) {
                        int fd = walk_directories(f.dir.path(), deep_dir, false);
                        ASSERT_GE(fd, 0);
                        fs::path deepest = "/proc/self/fd/" + std::to_string(fd);
                        EXPECT_EQ(names_in(deepest), five_sheets_and({"sheets.pdf"}));
                        expect_valid_sheet(deepest / sheet(4));
                        close(fd);
                        std::string top = deep_dir.substr(0, deep_dir.find('/'));
                        EXPECT_EQ(std::system(("rm -rf " + (f.dir / top).string()).c_str()), 0);
                    }},
        // Each replaced file is flushed before its rename, and the directory after the last.
        output_case{.name = "a_failed_close_keeps_the_old_sheet",
                    .prepare = [](const scratch& d) { d.write(sheet(2), "old"); },
                    .run = {.environment = {"STENCIL_FAIL_CLOSE=out-0002.png"}},
                    .io_shim = true,
                    .status = 1,
                    .err = {"stencil-sheets: out-0002.png: Input/output error"},
                    .check = [](const finished_run& f) {
                        EXPECT_EQ(png_check::read_file(f.dir / sheet(2)), (bytes{'o', 'l', 'd'}));
                        for (int layer : {0, 1, 3, 4}) expect_valid_sheet(f.dir / sheet(layer));
                    }},
        output_case{.name = "each_sheet_flushed_before_its_rename_and_the_directory_after_the_last",
                    .run = {.environment = {"STENCIL_SYNC_LOG=sync.log"}},
                    .io_shim = true,
                    .check = [](const finished_run& f) {
                        std::ifstream in(f.dir / "sync.log");
                        std::string log((std::istreambuf_iterator<char>(in)), {});
                        auto lines = lines_of(log);
                        ASSERT_EQ(lines.size(), 11u) << log;
                        for (size_t layer = 0; layer < 5; ++layer) {
                            const std::string& synced = lines[2 * layer];
                            std::string temp = synced.substr(synced.find(' ') + 1);
                            EXPECT_EQ(synced.rfind("fsync ." + sheet(int(layer)) + ".stencil-sheets-", 0), 0u) << synced;
                            EXPECT_EQ(lines[2 * layer + 1], "rename " + temp + " " + sheet(int(layer)));
                        }
                        EXPECT_EQ(lines[10], "fsync " + f.dir.path().filename().string());
                    }},
        // Small ones.
        output_case{.name = "help_into_a_closed_pipe_fails",
                    .run = {.stdout_unread = true, .args = {"--help"}},
                    .status = 1,
                    .err = {"stencil-sheets: standard output: Broken pipe"},
                    .check = [](const finished_run& f) { EXPECT_TRUE(entries(f.dir).empty()); }},
        output_case{.name = "help_into_a_closed_stdout_fails",
                    .run = {.closed_fds = {1}, .args = {"--help"}},
                    .status = 1,
                    .err = {"stencil-sheets: standard output: Bad file descriptor"},
                    .check = [](const finished_run& f) { EXPECT_TRUE(entries(f.dir).empty()); }},
        output_case{.name = "pdf_dash_into_a_closed_stdout_fails",
                    .run = {.closed_fds = {1}, .args = {"--pdf", "-"}},
                    .status = 1,
                    .err = {"stencil-sheets: standard output: Bad file descriptor"},
                    .check = [](const finished_run& f) { EXPECT_EQ(entries(f.dir), five_sheets); }},
        output_case{.name = "empty_pdf_name",
                    .run = {.args = {"--pdf", ""}},
                    .status = 64,
                    .err = {"stencil-sheets: option '--pdf' requires a non-empty argument", try_help}},
        output_case{.name = "empty_output_dir",
                    .run = {.args = {"-o", ""}},
                    .status = 64,
                    .err = {"stencil-sheets: option '--output-dir' requires a non-empty argument", try_help}},
        output_case{.name = "unique_prefixes_and_repeated_options_the_last_wins",
                    .prepare = make_d,
                    .run = {.args = {"--pd", "x.pdf", "--pdf=y.pdf", "--sv", "--svg", "--out", "d"}},
                    .check = [](const finished_run& f) {
                        EXPECT_EQ(names_in(f.dir / "d"),
                                  five_sheets_and({"out-0000.svg", "out-0001.svg", "out-0002.svg", "out-0003.svg",
                                                   "out-0004.svg", "y.pdf"}));
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

// The mode of a sheet that replaces what was at its name, or is new: the old regular file's
// bits, else 0666 less the umask, whatever a link at the name leads to.
struct mode_case {
    const char* name;
    std::function<void(const scratch&)> prepare;
    mode_t umask;
    bool as_nobody;
    mode_t mode;  // of out-0000.png afterwards
};

void PrintTo(const mode_case& c, std::ostream* os) { *os << c.name; }

class replaced_sheet : public testing::TestWithParam<mode_case> {};

TEST_P(replaced_sheet, is_a_whole_sheet_of_the_right_mode_and_link_targets_stay) {
    const mode_case& c = GetParam();
    scratch dir;
    dir.write("target", "target");
    chmod((dir / "target").c_str(), 0444);
    c.prepare(dir);
    if (c.as_nobody && getuid() == 0) ASSERT_EQ(chown(dir.path().c_str(), nobody, nogroup), 0);
    result r = dir.run({.as_nobody = c.as_nobody, .umask = c.umask});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    struct stat st {};
    ASSERT_EQ(lstat((dir / sheet(0)).c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, c.mode);
    expect_valid_sheet(dir / sheet(0));
    EXPECT_EQ(png_check::read_file(dir / "target"), (bytes{'t', 'a', 'r', 'g', 'e', 't'}));
    ASSERT_EQ(stat((dir / "target").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
}

INSTANTIATE_TEST_SUITE_P(
    table, replaced_sheet,
    testing::Values(
        mode_case{"new_under_umask_0", [](const scratch&) {}, 0, false, 0666},
        mode_case{"new_under_umask_027", [](const scratch&) {}, 027, false, 0640},
        mode_case{"old_regular_file_keeps_its_bits", [](const scratch& d) {
                      d.write(sheet(0), "old");
                      chmod((d / sheet(0)).c_str(), 0620);
                  }, 022, false, 0620},
        mode_case{"link_loop", [](const scratch& d) { fs::create_symlink(sheet(0), d / sheet(0)); }, 022, false, 0644},
        mode_case{"link_to_a_read_only_file", [](const scratch& d) { fs::create_symlink("target", d / sheet(0)); }, 022,
                  true, 0644},
        mode_case{"link_to_a_directory", [](const scratch& d) {
                      fs::create_directory(d / "sub");
                      fs::create_directory_symlink("sub", d / sheet(0));
                  }, 002, false, 0664}),
    [](const auto& info) { return std::string(info.param.name); });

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
