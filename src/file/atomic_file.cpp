#include "file/atomic_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace file {

atomic_file::atomic_file(std::string path) : path_(std::move(path)), temp_(path_ + ".tmp") {
    struct stat old;
    bool replacing = lstat(path_.c_str(), &old) == 0;
    if (replacing && S_ISDIR(old.st_mode)) {
        fail(EISDIR);
        return;
    }
    if (replacing && access(path_.c_str(), W_OK) != 0) {
        fail(errno);
        return;
    }
    if (unlink(temp_.c_str()) != 0 && errno != ENOENT) {
        fail(errno);
        return;
    }
    fd_ = open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ < 0) {
        fail(errno);
        return;
    }
    if (replacing && fchmod(fd_, old.st_mode & 07777) != 0) fail(errno), discard();
}

atomic_file::~atomic_file() { discard(); }

bool atomic_file::fail(int err) {
    if (error_.empty()) error_ = std::strerror(err);
    return false;
}

void atomic_file::discard() {
    if (fd_ < 0) return;
    close(fd_);
    fd_ = -1;
    unlink(temp_.c_str());
}

bool atomic_file::write(const uint8_t* data, size_t size) {
    if (fd_ < 0 || !error_.empty()) return false;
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
    if (fd_ < 0 || !error_.empty()) return false;
    int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0) {
        fail(errno);
        unlink(temp_.c_str());
        return false;
    }
    if (rename(temp_.c_str(), path_.c_str()) != 0) {
        fail(errno);
        unlink(temp_.c_str());
        return false;
    }
    return true;
}

}  // namespace file
