/*
 * Checks the output directory before use and turns each output name into an atomic_file at its
 * place under that directory.
 */
#include "file/directory_destination.hpp"

#include <sys/stat.h>

#include <cerrno>

#include "file/atomic_file.hpp"

namespace file {

io::status usable_directory(const std::optional<std::string>& dir) {
    if (!dir) return {};
    struct stat st;
    // stat follows links, so a symbolic link to a directory is accepted.
    if (stat(dir->c_str(), &st) != 0) return io::status::failure(errno, *dir);
    return S_ISDIR(st.st_mode) ? io::status{} : io::status::failure(ENOTDIR, *dir);
}

std::unique_ptr<io::file_writer> directory_destination::create(const std::string& name) {
    return std::make_unique<atomic_file>(path_of(name));
}

std::string directory_destination::path_of(const std::string& name) const {
    if (!dir_ || name == "-" || (!name.empty() && name[0] == '/')) return name;
    // Both "out" and "out/" turn "a.png" into "out/a.png".
    return dir_->ends_with('/') ? *dir_ + name : *dir_ + "/" + name;
}

}  // namespace file
