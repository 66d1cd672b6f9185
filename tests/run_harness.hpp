// Runs of the real executable in scratch directories for the tests: what a run leaves on
// disk, what it prints and its exit status, and polls of a run still going.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "png_check.hpp"

namespace run_harness {

namespace fs = std::filesystem;
using png_check::bytes;

inline constexpr uid_t nobody = 65534;
inline constexpr gid_t nogroup = 65534;

struct options {
    bool with_font = true;
    std::optional<rlim_t> address_space, file_size;
    bool as_nobody = false;
    mode_t umask = 022;
    bool stderr_unread = false;        // stderr is a pipe whose reader is gone
    bool stdout_unread = false;        // so is stdout
    bool stdout_read = false;          // stdout is a pipe, read while the run goes on
    std::string stdout_path;           // stdout is this file (relative to the run's directory), not read
    std::vector<int> closed_fds;       // descriptors closed when the program starts
    std::vector<int> ignored_signals;  // as nohup or a shell's background job leaves them
    std::vector<std::string> environment;  // NAME=value, added to the test's own
    std::vector<std::string> args;         // the command line after the program's name
    bool slow_writes = false;              // every write of a file takes 10 ms, when it can
};

// Whether slow_writes can be had: the shim that slows writes down cannot be preloaded under
// the sanitizers, whose runtime must come first.
#ifdef SLOW_WRITE_SHIM
inline constexpr bool slow_writes_available = true;
#else
inline constexpr bool slow_writes_available = false;
#endif

struct result {
    int status = -1;  // the exit status, or 128 + the signal that ended the run
    int signal = 0;   // the signal that ended the run; 0 when it exited, whatever its status
    std::string out, err;
};

// A run started and not yet waited for.
struct child {
    pid_t pid;
    fs::path out, err;
    bool with_font;
    int out_pipe = -1;  // with stdout_read: its reading end
};

// Long enough for a whole run under the sanitizers; a run still going then is taken as hung.
inline constexpr auto run_deadline = std::chrono::seconds(300);

class scratch {
public:
    scratch() {
        char name[] = "/tmp/stencil-run-XXXXXX";
        path_ = mkdtemp(name);
        chmod(path_.c_str(), 0755);
    }
    ~scratch() {
        std::error_code ec;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
        for (const auto& p : outputs_) fs::remove(p, ec);
    }
    const fs::path& path() const { return path_; }
    fs::path operator/(const std::string& name) const { return path_ / name; }

    void write(const std::string& name, const std::string& content) const {
        std::ofstream(path_ / name, std::ios::binary) << content;
    }

    result run(const options& o = {}) const { return finish(start(o)); }

    // Starts the program; the font link stays while any run that wants it is going.
    child start(const options& o = {}) const {
        if (o.with_font && font_users_++ == 0) {
            fs::create_directory_symlink(fs::path(SOURCE_DIR) / "assets", path_ / "assets");
        }
        std::string tag = path_.string() + "." + std::to_string(outputs_.size());
        const bool out_pipe = o.stdout_read || o.stdout_unread;
        child c{-1, out_pipe || !o.stdout_path.empty() ? fs::path() : fs::path(tag + ".stdout"),
                o.stderr_unread ? fs::path() : fs::path(tag + ".stderr"), o.with_font};
        if (!c.out.empty()) outputs_.push_back(c.out);
        if (!o.stderr_unread) outputs_.push_back(c.err);
        int out_fds[2] = {-1, -1};
        if (out_pipe && pipe2(out_fds, O_CLOEXEC) != 0) ADD_FAILURE() << "pipe: " << std::strerror(errno);
        const fs::path out_file = o.stdout_path.empty() ? c.out : path_ / o.stdout_path;
        int fd_out = out_pipe ? out_fds[1] : open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (o.stdout_read) c.out_pipe = out_fds[0], fcntl(c.out_pipe, F_SETFL, O_NONBLOCK);
        // An unread pipe has no reader from the start, so that even the run's first write fails.
        if (o.stdout_unread) close(out_fds[0]);
        int pipe_fds[2] = {-1, -1};
        if (o.stderr_unread && pipe2(pipe_fds, O_CLOEXEC) != 0) ADD_FAILURE() << "pipe: " << std::strerror(errno);
        if (o.stderr_unread) close(pipe_fds[0]);
        int fd_err = o.stderr_unread ? pipe_fds[1] : open(c.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        // Everything the child needs is made here: a fork of a threaded test may not allocate.
        std::vector<std::string> env_strings;
        for (char** e = environ; *e; ++e) env_strings.emplace_back(*e);
        env_strings.insert(env_strings.end(), o.environment.begin(), o.environment.end());
#ifdef SLOW_WRITE_SHIM
        if (o.slow_writes) {
            env_strings.push_back(std::string("LD_PRELOAD=") + SLOW_WRITE_SHIM);
            env_strings.push_back("STENCIL_WRITE_DELAY_MS=10");
        }
#endif
        std::vector<char*> env;
        for (auto& e : env_strings) env.push_back(e.data());
        env.push_back(nullptr);
        std::vector<std::string> arg_strings = o.args;
        std::vector<char*> argv = {const_cast<char*>(EXECUTABLE)};
        for (auto& a : arg_strings) argv.push_back(a.data());
        argv.push_back(nullptr);
        c.pid = fork();
        if (c.pid == 0) exec_child(o, fd_out, fd_err, argv.data(), env.data());
        close(fd_out);
        close(fd_err);
        return c;
    }

    // Waits for the run (killing it at the deadline) and collects what it printed.
    result finish(const child& c) const {
        int status = 0;
        std::string piped;
        auto deadline = std::chrono::steady_clock::now() + run_deadline;
        while (drain(c.out_pipe, piped), waitpid(c.pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "the run did not end within " << run_deadline.count() << " s";
                kill(c.pid, SIGKILL);
                waitpid(c.pid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (c.with_font && --font_users_ == 0) fs::remove(path_ / "assets");
        if (c.out_pipe >= 0) {
            while (drain(c.out_pipe, piped)) {}
            close(c.out_pipe);
        }
        return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status),
                WIFSIGNALED(status) ? WTERMSIG(status) : 0, c.out_pipe >= 0 ? piped : slurp(c.out), slurp(c.err)};
    }

private:
    // Appends what the pipe holds now; false at its end (every writer gone) or without one.
    static bool drain(int fd, std::string& to) {
        char buf[65536];
        ssize_t n = fd < 0 ? 0 : read(fd, buf, sizeof buf);
        if (n > 0) to.append(buf, size_t(n));
        return n > 0 || (n < 0 && errno == EAGAIN);
    }

    [[noreturn]] void exec_child(const options& o, int fd_out, int fd_err, char** argv, char** env) const {
        dup2(fd_out, 1);
        dup2(fd_err, 2);
        for (int fd : o.closed_fds) close(fd);
        // A signal that dumps core leaves no core file among the outputs.
        rlimit no_core{0, 0};
        setrlimit(RLIMIT_CORE, &no_core);
        if (chdir(path_.c_str()) != 0) _exit(120);
        umask(o.umask);
        for (int s : o.ignored_signals) signal(s, SIG_IGN);
        if (o.address_space) {
            rlimit l{*o.address_space, *o.address_space};
            setrlimit(RLIMIT_AS, &l);
        }
        if (o.file_size) {
            rlimit l{*o.file_size, *o.file_size};
            setrlimit(RLIMIT_FSIZE, &l);
        }
        if (o.as_nobody && getuid() == 0) {
            if (setgroups(0, nullptr) != 0 || setgid(nogroup) != 0 || setuid(nobody) != 0) _exit(121);
        }
        execve(EXECUTABLE, argv, env);
        // Dropped to nobody, the program is out of reach when a directory on its path is closed
        // to others (a build under /root, or in a directory made by mktemp -d).
        static constexpr char not_run[] = "run harness: cannot execute " EXECUTABLE "\n";
        static constexpr char not_reached[] =
            "run harness: cannot execute " EXECUTABLE " as nobody: a directory on its path is closed to others\n";
        const bool unreached = errno == EACCES && getuid() == nobody;
        [[maybe_unused]] ssize_t told =
            unreached ? ::write(2, not_reached, sizeof not_reached - 1) : ::write(2, not_run, sizeof not_run - 1);
        _exit(127);
    }

    static std::string slurp(const fs::path& p) {
        if (p.empty()) return {};
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path path_;
    mutable int font_users_ = 0;
    mutable std::vector<fs::path> outputs_;
};

// Whether the run has ended, without collecting it: finish() still does.
inline bool ended(const child& c) {
    siginfo_t info{};
    return waitid(P_PID, id_t(c.pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == c.pid;
}

// Polls until `ready` holds while the run goes on; false as soon as the run has ended without
// it (it exited at once, say, or never started), or when it still does not at the deadline.
inline bool eventually(const child& run, const std::function<bool()>& ready) {
    auto deadline = std::chrono::steady_clock::now() + run_deadline;
    while (!ready()) {
        if (ended(run) || std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// How a run ended, for a test's message.
inline std::string ending(const result& r) {
    std::string how = r.signal ? "killed by signal " + std::to_string(r.signal) : "exit status " + std::to_string(r.status);
    std::string err = r.err.ends_with('\n') ? r.err.substr(0, r.err.size() - 1) : r.err;
    return how + (err.empty() ? ", nothing on stderr" : ", stderr: " + err);
}

// The temporary file that the run `pid` writes sheet `name` to, when there is one:
// ".NAME.stencil-sheets-PID-XXXXXXXX.tmp", eight hex digits.
inline std::optional<fs::path> temporary_of(const fs::path& dir, const std::string& name, pid_t pid) {
    std::string prefix = "." + name + ".stencil-sheets-" + std::to_string(pid) + "-", suffix = ".tmp";
    for (const auto& e : fs::directory_iterator(dir)) {
        std::string n = e.path().filename().string();
        if (n.size() != prefix.size() + 8 + suffix.size() || n.rfind(prefix, 0) != 0 || !n.ends_with(suffix)) continue;
        if (std::all_of(n.begin() + long(prefix.size()), n.end() - long(suffix.size()), isxdigit)) return e.path();
    }
    return {};
}

inline std::optional<fs::path> temporary_of(const scratch& dir, const std::string& name, pid_t pid) {
    return temporary_of(dir.path(), name, pid);
}

// Whether the run `pid` has written some of sheet `name` in `dir` but not all.
inline bool writing(const fs::path& dir, const std::string& name, pid_t pid) {
    auto temp = temporary_of(dir, name, pid);
    std::error_code ec;
    return temp && fs::file_size(*temp, ec) > 100000 && !ec;
}

inline bool writing(const scratch& dir, const std::string& name, pid_t pid) { return writing(dir.path(), name, pid); }

inline std::vector<std::string> lines_of(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

inline std::string sheet(int layer) { return "out-000" + std::to_string(layer) + ".png"; }

inline std::vector<std::string> entries(const scratch& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Every regular file in `dir`, by name.
inline std::map<std::string, bytes> files_in(const fs::path& dir) {
    std::map<std::string, bytes> files;
    for (const auto& e : fs::directory_iterator(dir)) {
        if (e.is_regular_file()) files[e.path().filename().string()] = png_check::read_file(e.path());
    }
    return files;
}

inline const std::vector<std::string> five_sheets = {sheet(0), sheet(1), sheet(2), sheet(3), sheet(4)};

// The file is a complete sheet: chunk sequence and sizes, header fields, decodable by libpng.
inline void expect_valid_sheet(const fs::path& p) {
    bytes file = png_check::read_file(p);
    std::string error;
    auto chunks = png_check::chunks_of(file, error);
    ASSERT_TRUE(error.empty()) << p << ": " << error;
    ASSERT_GE(chunks.size(), 3u);
    EXPECT_EQ(chunks.front().type, "IHDR");
    EXPECT_EQ(chunks.front().data, (bytes{0, 0, 0x18, 0x9c, 0, 0, 0x22, 0xce, 8, 2, 0, 0, 0}));
    EXPECT_EQ(chunks.back().type, "IEND");
    for (size_t i = 1; i + 1 < chunks.size(); ++i) {
        EXPECT_EQ(chunks[i].type, "IDAT");
        if (i + 2 < chunks.size()) EXPECT_EQ(chunks[i].data.size(), 32768u);
        EXPECT_FALSE(chunks[i].data.empty());
    }
    png_check::image img = png_check::decode(file);
    EXPECT_EQ(img.width, 6300);
    EXPECT_EQ(img.height, 8910);
}

}  // namespace run_harness
