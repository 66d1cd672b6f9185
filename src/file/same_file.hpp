// Whether two of a run's files are one, so that a run never writes an output over another
// output or over the font it reads.
//
// LIMITATIONS
// - Names of files that do not exist yet are compared as bytes: two spellings that a
//   case-insensitive file system takes as one are not recognised, nor two spellings of a
//   directory that does not exist (writing there fails anyway).
// - The check is made once, before writing: a file renamed or linked meanwhile by another
//   process is not seen.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace file {

// What a path names: its directory resolved through links and ".." joined to the name as
// given, and the device and inode of the file there when one exists.
struct file_identity {
    std::string name;
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
};

// An output's identity. "-" is standard output. A symbolic link at the name counts as
// itself, since it is replaced, unless it is written through (atomic_file.hpp: it leads to a
// special file or to standard output's file).
file_identity output_identity(const std::string& path);

// The identity of a file that is read, through any links.
file_identity input_identity(const std::string& path);

// The same name, or the same existing file under two names.
bool same_file(const file_identity& a, const file_identity& b);

// The first two of these that are one file, as their indices {i, j} with i < j, the pairs
// taken in the order of j, then of i; none when all are apart.
std::optional<std::pair<size_t, size_t>> first_same(const std::vector<file_identity>& files);

}  // namespace file
