// Replaces a file all at once: the bytes go to a temporary file beside it, which is renamed
// over the final name only once everything is written and closed without error. Whatever
// fails, the final name keeps its previous file (or stays absent) and the temporary file
// is removed.
//
// The new file gets the permission bits of the file it replaces, or 0666 less the umask. A
// file that the process may not write is not replaced, as if it were opened for writing.
//
// LIMITATIONS
// - Nothing is flushed to the disk (no fsync): a rewrite is safe against failed writes and
//   killed processes, not against a power cut.
// - A process killed while writing leaves its temporary file, "NAME.tmp"; the next write of
//   the same name takes it over.
// - A symbolic link at the final name is replaced by the new file, not written through.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "png/png_writer.hpp"

namespace file {

class atomic_file final : public png::byte_sink {
public:
    explicit atomic_file(std::string path);
    ~atomic_file();
    atomic_file(const atomic_file&) = delete;
    atomic_file& operator=(const atomic_file&) = delete;

    // False when the temporary file could not be made; error() says why.
    bool is_open() const { return fd_ >= 0; }
    // Appends bytes; false on failure, after which nothing more is written.
    bool write(const uint8_t* data, size_t size) override;
    // Closes the temporary file and renames it over the final name; false on any failure.
    bool commit();
    // The system's reason for the first failure.
    const std::string& error() const { return error_; }

private:
    bool fail(int err);
    void discard();

    std::string path_, temp_;
    int fd_ = -1;
    std::string error_;
};

}  // namespace file
