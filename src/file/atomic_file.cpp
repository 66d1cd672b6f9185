#include "file/atomic_file.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <utility>

#include "file/held_directory.hpp"

namespace file {

namespace {

// The temporary files that exist, newest first. It changes only while the cleanup signals
// are held back on the thread that changes it, the one thread that takes those sent to the
// process (a run's other threads take only their own faults'), so a handler always finds it
// whole and every file on it really ours.
std::atomic<atomic_file::listed*> open_files{nullptr};
static_assert(std::atomic<atomic_file::listed*>::is_always_lock_free);

// Every signal whose default action ends the process (SIGKILL and SIGSTOP cannot be caught).
constexpr int fatal_signals[] = {
    SIGHUP,  SIGINT,  SIGQUIT, SIGILL,  SIGTRAP,   SIGABRT, SIGBUS,  SIGFPE, SIGUSR1, SIGSEGV, SIGUSR2, SIGPIPE,
    SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGPOLL, SIGSYS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};

sigset_t cleanup_set() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : fatal_signals) sigaddset(&set, s);
    for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) sigaddset(&set, s);
    return set;
}

class signals_held {
public:
    signals_held() {
        sigset_t set = cleanup_set();
        pthread_sigmask(SIG_BLOCK, &set, &old_);
    }
    ~signals_held() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }
    signals_held(const signals_held&) = delete;
    signals_held& operator=(const signals_held&) = delete;

private:
    sigset_t old_;
};

void add_to_list(atomic_file::listed& entry) {
    entry.next = open_files.load();
    open_files.store(&entry);
}

void remove_from_list(atomic_file::listed& entry) {
    if (open_files.load() == &entry) {
        open_files.store(entry.next);
        return;
    }
    for (atomic_file::listed* e = open_files.load(); e; e = e->next) {
        if (e->next == &entry) e->next = entry.next;
    }
}

// Only async-signal-safe calls. The signal stays blocked until the handler returns, and then
// ends the process with its default action.
void remove_and_reraise(int sig) {
    for (const atomic_file::listed* e = open_files.load(); e; e = e->next) unlinkat(e->dir, e->name, 0);
    signal(sig, SIG_DFL);
    raise(sig);
}

uint32_t random_tag(unsigned attempt) {
    uint32_t r;
    if (getrandom(&r, sizeof r, GRND_NONBLOCK) == ssize_t(sizeof r)) return r;
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return uint32_t(t.tv_nsec) ^ (attempt * 0x9e3779b9u);
}

// The name keeps within the 255 bytes a directory entry may have whenever the final name
// does: a long final name is cut short in it.
std::string temporary_name(const std::string& name, unsigned attempt) {
    constexpr size_t longest_base = 200;
    char tag[64];
    std::snprintf(tag, sizeof tag, ".stencil-sheets-%ld-%08x.tmp", long(getpid()), unsigned(random_tag(attempt)));
    std::string temp(1, '.');
    return temp.append(name, 0, longest_base).append(tag);
}

bool is_special(const struct stat& st) { return S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode); }

bool is_standard_output(const struct stat& st) {
    struct stat out;
    return fstat(STDOUT_FILENO, &out) == 0 && out.st_dev == st.st_dev && out.st_ino == st.st_ino;
}

}  // namespace

bool written_through_link(const struct stat& target) { return is_special(target) || is_standard_output(target); }

atomic_file::atomic_file(std::string path) : path_(path == "-" ? "standard output" : path) {
    if (path == "-") {
        write_to_stdout();
        return;
    }
    size_t slash = path.rfind('/');
    name_ = slash == std::string::npos ? path : path.substr(slash + 1);
    // "DIR/" names a directory, not a file in it.
    if (name_.empty()) {
        status_.fail(EISDIR);
        return;
    }
    directory dir = held_directory(slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash));
    if (dir.fd < 0) {
        status_.fail(dir.status.error());
        return;
    }
    dir_ = dir.fd;
    struct stat old, target;
    bool replacing = fstatat(dir_, name_.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    if (replacing && S_ISDIR(old.st_mode)) {
        status_.fail(EISDIR);
        return;
    }
    const bool link = replacing && S_ISLNK(old.st_mode);
    const bool through = link && fstatat(dir_, name_.c_str(), &target, 0) == 0 && written_through_link(target);
    if (through && is_standard_output(target)) {
        write_to_stdout();
        return;
    }
    if (through || (replacing && is_special(old))) {
        // A socket can never be opened as a file (Linux says ENXIO): refused with POSIX's
        // reason for it, before any attempt.
        if (S_ISSOCK((through ? target : old).st_mode)) {
            status_.fail(EOPNOTSUPP);
        } else {
            open_in_place();
        }
        return;
    }
    bool keep_mode = replacing && S_ISREG(old.st_mode);
    if (keep_mode && faccessat(dir_, name_.c_str(), W_OK, 0) != 0) {
        status_.fail(errno);
        return;
    }
    // A link's own mode says nothing about the file; a special file's is not a sheet's.
    open_temporary(keep_mode ? old.st_mode & 0777 : 0666, keep_mode);
}

atomic_file::~atomic_file() { discard(); }

void atomic_file::write_to_stdout() { fd_ = STDOUT_FILENO, in_place_ = to_stdout_ = true; }

void atomic_file::open_in_place() {
    in_place_ = true;
    // O_NONBLOCK makes a FIFO without a reader fail at once; the writes then block as usual.
    int fd = openat(dir_, name_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0 || fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        status_.fail(errno);
        if (fd >= 0) close(fd);
        return;
    }
    fd_ = fd;
}

void atomic_file::open_temporary(mode_t mode, bool keep_mode) {
    // Another file of that name can only be a stale one left by a dead process of the same
    // pid, or another host's: a new tag then gives a new name.
    for (unsigned attempt = 0; fd_ < 0; ++attempt) {
        if (attempt == 100) {
            status_.fail(EEXIST);
            return;
        }
        temp_ = temporary_name(name_, attempt);
        signals_held held;
        // Created with at most the final bits, so that it is never more open than the sheet.
        fd_ = openat(dir_, temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
        if (fd_ < 0 && errno != EEXIST) {
            status_.fail(errno);
            return;
        }
        if (fd_ >= 0) {
            entry_ = {dir_, temp_.c_str(), nullptr};
            add_to_list(entry_);
        }
    }
    // The umask took bits away that the old file had.
    if (keep_mode && fchmod(fd_, mode) != 0) status_.fail(errno), discard();
}

void atomic_file::discard() {
    signals_held held;
    if (fd_ >= 0 && !to_stdout_) close(fd_);
    fd_ = -1;
    if (entry_.name == nullptr) return;
    unlinkat(entry_.dir, entry_.name, 0);
    remove_from_list(entry_);
    entry_.name = nullptr;
}

bool atomic_file::write(const uint8_t* data, size_t size) {
    if (fd_ < 0 || !status_.ok()) return false;
    while (size > 0) {
        ssize_t n = ::write(fd_, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return status_.fail(errno);
        data += n;
        size -= size_t(n);
    }
    return true;
}

io::status atomic_file::commit() {
    if (status_.ok()) put_in_place();
    return io::status(status_).about(path());
}

void atomic_file::put_in_place() {
    if (fd_ < 0) {
        status_.fail(EBADF);  // committed before
        return;
    }
    if (in_place_) {
        // Standard output stays open for the rest of the run.
        if (!to_stdout_ && close(fd_) != 0) status_.fail(errno);
        fd_ = -1;
        return;
    }
    signals_held held;
    // Flushed before the rename, so that after a power cut the name holds the old file or the
    // whole new one, never an empty one.
    if (fsync(fd_) != 0 || close(std::exchange(fd_, -1)) != 0 ||
        renameat(dir_, temp_.c_str(), dir_, name_.c_str()) != 0) {
        status_.fail(errno);
        discard();
        return;
    }
    note_rename_in(dir_);
    remove_from_list(entry_);
    entry_.name = nullptr;
}

void remove_temporary_files_on_signals() {
    struct sigaction action{};
    action.sa_handler = remove_and_reraise;
    action.sa_mask = cleanup_set();
    auto install = [&](int s) {
        // Left alone: a signal ignored at start, and one a runtime such as a sanitizer handles.
        struct sigaction old{};
        if (sigaction(s, nullptr, &old) == 0 && old.sa_handler == SIG_DFL) sigaction(s, &action, nullptr);
    };
    for (int s : fatal_signals) install(s);
    for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) install(s);
}

}  // namespace file
