// Replaces a file all at once: the bytes go to a temporary file of this process's own beside
// it, which is renamed over the final name only once everything is written and closed
// without error. Whatever fails, the final name keeps its previous file (or stays absent) and
// the temporary file is removed; other processes writing the same name at the same time
// never see or touch each other's temporary files, and the last rename wins.
//
// The temporary file of "DIR/NAME" is "DIR/.NAME.stencil-sheets-PID-XXXXXXXX.tmp", created
// exclusively. While it is open it is listed where the handlers that
// remove_temporary_files_on_signals() installs can find it.
//
// The new file gets the permission bits (never setuid, setgid or sticky) of the regular
// file it replaces, or 0666 less the umask. A file that the process may not write is not
// replaced, as if it were opened for writing.
//
// LIMITATIONS
// - Nothing is flushed to the disk (no fsync): a rewrite is safe against failed writes and
//   killed processes, not against a power cut.
// - A process killed by SIGKILL (or by a signal without a handler) leaves its temporary
//   file; no later run removes it, since it cannot tell a dead writer's file from a live one.
// - A symbolic link at the final name is replaced by the new file, not written through; the
//   file it points to stays as it was.
// - The new file belongs to the process's user and group, not to the old file's.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "png/byte_sink.hpp"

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
    // The system's reason for the first failure; empty without one.
    std::string error() const;

    // Lets the signal handlers find the temporary files that are open.
    struct listed {
        const char* path;
        listed* next;
    };

private:
    void open_temporary(mode_t mode, bool keep_mode);
    bool fail(int err);
    void discard();

    std::string path_, temp_;
    int fd_ = -1;
    int errno_ = 0;      // an errno value rather than a string, so that failing never allocates
    listed entry_{};     // its path is null while no temporary file exists
};

// SIGINT, SIGTERM and SIGHUP then remove every open temporary file and end the process by
// the same signal. A signal that was ignored when the process started stays ignored.
void remove_temporary_files_on_signals();

}  // namespace file
