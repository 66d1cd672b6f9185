// The tables of runs by their outputs: one row per case, the run's status and messages,
// then what the row's check finds on disk and on the outputs, and in every row no temporary
// file left anywhere. Each test file holds the rows of one concern.
#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "run_harness.hpp"

namespace output_table {

using namespace run_harness;
namespace fs = std::filesystem;
using png_check::bytes;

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

inline void PrintTo(const output_case& c, std::ostream* os) { *os << c.name; }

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

inline std::vector<std::string> temporary_files_under(const fs::path& dir) {
    std::vector<std::string> found;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        if (e.path().filename().string().find(".stencil-sheets-") != std::string::npos) found.push_back(e.path());
    }
    return found;
}

inline void expect_five_valid_sheets(const fs::path& dir) {
    for (int layer = 0; layer < 5; ++layer) expect_valid_sheet(dir / sheet(layer));
}

inline std::vector<std::string> sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

inline std::vector<std::string> names_in(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    return sorted(names);
}

inline std::vector<std::string> five_sheets_and(const std::vector<std::string>& more) {
    std::vector<std::string> names = five_sheets;
    names.insert(names.end(), more.begin(), more.end());
    return sorted(names);
}

inline void make_d(const scratch& dir) { fs::create_directory(dir / "d"); }

#ifdef IO_FAULT_SHIM
inline const char* const io_fault_shim = IO_FAULT_SHIM;
#else
inline const char* const io_fault_shim = nullptr;
#endif

// Runs the row: prepared, started, given what it does during the run, finished, checked.
inline void run_row(const output_case& c) {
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

}  // namespace output_table
