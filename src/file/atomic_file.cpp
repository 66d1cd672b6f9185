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
#include <cstring>
#include <utility>

namespace file {

namespace {

// The temporary files that exist, newest first. It changes only while the cleanup signals
// are held back, so a handler always finds it whole and every file on it really ours.
std::atomic<atomic_file::listed*> open_files{nullptr};
static_assert(std::atomic<atomic_file::listed*>::is_always_lock_free);

constexpr int cleanup_signals[] = {SIGINT, SIGTERM, SIGHUP};

sigset_t cleanup_set() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : cleanup_signals) sigaddset(&set, s);
    return set;
}

class signals_held {
public:
    signals_held() {
        sigset_t set = cleanup_set();
        sigprocmask(SIG_BLOCK, &set, &old_);
    }
    ~signals_held() { sigprocmask(SIG_SETMASK, &old_, nullptr); }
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
    for (const atomic_file::listed* e = open_files.load(); e; e = e->next) unlink(e->path);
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
std::string temporary_name(const std::string& path, unsigned attempt) {
    constexpr size_t longest_base = 200;
    size_t slash = path.rfind('/');
    size_t base = slash == std::string::npos ? 0 : slash + 1;
    char tag[64];
    std::snprintf(tag, sizeof tag, ".stencil-sheets-%ld-%08x.tmp", long(getpid()), unsigned(random_tag(attempt)));
    return path.substr(0, base) + "." + path.substr(base, longest_base) + tag;
}

}  // namespace

atomic_file::atomic_file(std::string path) : path_(std::move(path)) {
    struct stat old;
    bool replacing = lstat(path_.c_str(), &old) == 0;
    if (replacing && S_ISDIR(old.st_mode)) {
        fail(EISDIR);
        return;
    }
    // A link that leads nowhere could be written through, as a missing file could.
    if (replacing && access(path_.c_str(), W_OK) != 0 && errno != ENOENT) {
        fail(errno);
        return;
    }
    // A link's own mode says nothing about the file; a special file's is not a sheet's.
    bool keep_mode = replacing && S_ISREG(old.st_mode);
    open_temporary(keep_mode ? old.st_mode & 0777 : 0666, keep_mode);
}

atomic_file::~atomic_file() { discard(); }

void atomic_file::open_temporary(mode_t mode, bool keep_mode) {
    // Another file of that name can only be a stale one left by a dead process of the same
    // pid, or another host's: a new tag then gives a new name.
    for (unsigned attempt = 0; fd_ < 0; ++attempt) {
        if (attempt == 100) {
            fail(EEXIST);
            return;
        }
        temp_ = temporary_name(path_, attempt);
        signals_held held;
        // Created with at most the final bits, so that it is never more open than the sheet.
        fd_ = open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
        if (fd_ < 0 && errno != EEXIST) {
            fail(errno);
            return;
        }
        if (fd_ >= 0) {
            entry_.path = temp_.c_str();
            add_to_list(entry_);
        }
    }
    // The umask took bits away that the old file had.
    if (keep_mode && fchmod(fd_, mode) != 0) fail(errno), discard();
}

std::string atomic_file::error() const { return errno_ ? std::strerror(errno_) : ""; }

bool atomic_file::fail(int err) {
    if (errno_ == 0) errno_ = err;
    return false;
}

void atomic_file::discard() {
    signals_held held;
    if (fd_ >= 0) close(std::exchange(fd_, -1));
    if (entry_.path == nullptr) return;
    unlink(entry_.path);
    remove_from_list(entry_);
    entry_.path = nullptr;
}

bool atomic_file::write(const uint8_t* data, size_t size) {
    if (fd_ < 0 || errno_ != 0) return false;
    while (size > 0) {
        ssize_t n = ::write(fd_, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(errno);
        data += n;
        size -= size_t(n);
    }
    return true;
}

bool atomic_file::commit() {
    if (fd_ < 0 || errno_ != 0) return false;
    signals_held held;
    if (close(std::exchange(fd_, -1)) != 0 || rename(temp_.c_str(), path_.c_str()) != 0) {
        fail(errno);
        discard();
        return false;
    }
    remove_from_list(entry_);
    entry_.path = nullptr;
    return true;
}

void remove_temporary_files_on_signals() {
    struct sigaction action{};
    action.sa_handler = remove_and_reraise;
    action.sa_mask = cleanup_set();
    for (int s : cleanup_signals) {
        struct sigaction old{};
        if (sigaction(s, nullptr, &old) == 0 && old.sa_handler != SIG_IGN) sigaction(s, &action, nullptr);
    }
}

}  // namespace file
