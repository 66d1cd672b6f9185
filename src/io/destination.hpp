// Where the outputs put their files, by name: a directory (file/directory_destination.hpp) or
// memory (io/memory_destination.hpp). A file is made whole under its name when it is
// committed, or not at all.
#pragma once

#include <memory>
#include <string>

#include "io/byte_sink.hpp"
#include "io/status.hpp"

namespace io {

// A file being written: bytes in, then committed; one dropped without a commit leaves
// nothing under its name.
class file_writer : public byte_sink {
public:
    virtual ~file_writer() = default;
    // Puts the file in place: fine, or the first failure of its making, naming the file.
    virtual status commit() = 0;
    // The file written with `writing`, the status of what wrote it: a refusal of the file's
    // own (an errno) is the commit's to tell, nothing then put in place; any other failure
    // leaves the file uncommitted, and so never under its name, and is told naming it.
    status commit_written(const status& writing) {
        if (!writing.ok() && writing.error() == 0) return status(writing).about(path());
        return commit();
    }
    // The file as messages name it.
    virtual const std::string& path() const = 0;
};

class destination {
public:
    virtual ~destination() = default;
    // A new file of that name, as an output names it ("out-0000.png", or a name given for
    // it). A file that cannot be made refuses every byte, and its commit says why.
    virtual std::unique_ptr<file_writer> create(const std::string& name) = 0;
};

}  // namespace io
