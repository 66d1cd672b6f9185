// The destination of a command-line run: files in the output directory, each replacing any
// file of its name only once it is complete (atomic_file.hpp).
#pragma once

#include <optional>
#include <string>

#include "io/destination.hpp"

namespace file {

// Fine when `dir` is a directory (or none is given: the working directory), else why not,
// naming it.
io::status usable_directory(const std::optional<std::string>& dir);

class directory_destination final : public io::destination {
public:
    // Names land in `dir`, or in the working directory without one.
    explicit directory_destination(std::optional<std::string> dir) : dir_(std::move(dir)) {}

    std::unique_ptr<io::file_writer> create(const std::string& name) override;

    // Where a file of that name lands, as messages name it: a relative name under the
    // directory; an absolute one, and "-" (standard output), as they are.
    std::string path_of(const std::string& name) const;

private:
    std::optional<std::string> dir_;
};

}  // namespace file
