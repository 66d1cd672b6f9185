#include "file/held_directory.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace file {

namespace {

struct held {
    std::string path;
    directory dir;
    bool renamed_into = false;
};

// Never shrinks: the descriptors stay open, and valid for the signal handlers, until exit.
std::vector<held>& held_directories() {
    static std::vector<held> dirs;
    return dirs;
}

directory open_directory(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Creating and renaming files needs only search and write permission, not read.
    if (fd < 0 && errno == EACCES) fd = open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    return {fd, fd < 0 ? io::status::failure(errno, path) : io::status{}};
}

}  // namespace

directory held_directory(const std::string& dir) {
    for (const held& h : held_directories()) {
        if (h.path == dir && h.dir.fd >= 0) return h.dir;
    }
    directory d = open_directory(dir);
    if (d.fd >= 0) held_directories().push_back({dir, d});
    return d;
}

void note_rename_in(int fd) {
    for (held& h : held_directories()) h.renamed_into = h.renamed_into || h.dir.fd == fd;
}

io::status sync_held_directories() {
    for (held& h : held_directories()) {
        if (!h.renamed_into) continue;
        h.renamed_into = false;
        // EINVAL: a file system that has nothing to flush; EBADF: held with O_PATH.
        if (fsync(h.dir.fd) != 0 && errno != EINVAL && errno != EBADF) return io::status::failure(errno, h.path);
    }
    return {};
}

}  // namespace file
