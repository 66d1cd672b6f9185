/*
 * Reduces each path to a file_identity, by different rules for outputs and inputs, and compares
 * those pairwise. Nothing is opened or changed, so the answer holds only for the moment of the
 * calls.
 */
#include "file/same_file.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "file/atomic_file.hpp"

namespace file {

namespace {

// A directory that cannot be resolved (it does not exist) keeps its name as given: writing
// there fails anyway.
std::string resolved_name(const std::string& path) {
    size_t slash = path.rfind('/');
    // "a/b.png" splits into "a" and "b.png", "b.png" into "." and "b.png", and "/b.png" into "/"
    // and "b.png".
    std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    char resolved[PATH_MAX];
    if (realpath(dir.c_str(), resolved)) dir = resolved;
    // The root already ends in a slash; a second one would make equal names differ.
    return dir + (dir.ends_with('/') ? "" : "/") + name;
}

// When the lookup failed, st was never filled in, so it must not be read.
file_identity identity(std::string name, int found, const struct stat& st) {
    return {std::move(name), found == 0, found == 0 ? st.st_dev : 0, found == 0 ? st.st_ino : 0};
}

}  // namespace

file_identity output_identity(const std::string& path) {
    struct stat st;
    // The name stays "-", but the device and inode still match a file that standard output is
    // redirected to.
    if (path == "-") return identity(path, fstat(STDOUT_FILENO, &st), st);
    int found = lstat(path.c_str(), &st);
    struct stat target;
    if (found == 0 && S_ISLNK(st.st_mode) && stat(path.c_str(), &target) == 0 && file::written_through_link(target)) {
        st = target;
    }
    return identity(resolved_name(path), found, st);
}

file_identity input_identity(const std::string& path) {
    struct stat st;
    int found = stat(path.c_str(), &st);
    return identity(resolved_name(path), found, st);
}

bool same_file(const file_identity& a, const file_identity& b) {
    // Absent files all carry device and inode 0, so without the exists tests any two of them would
    // match.
    return a.name == b.name || (a.exists && b.exists && a.device == b.device && a.inode == b.inode);
}

std::optional<std::pair<size_t, size_t>> first_same(const std::vector<file_identity>& files) {
    // If files 0 and 3 are one and 1 and 2 are one, the result is {1, 2}.
    for (size_t j = 1; j < files.size(); ++j) {
        for (size_t i = 0; i < j; ++i) {
            if (same_file(files[i], files[j])) return std::pair{i, j};
        }
    }
    return std::nullopt;
}

}  // namespace file
