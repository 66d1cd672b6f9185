// Replaces a file all at once: the bytes go to a temporary file of this process's own beside
// it, which is flushed to the disk and renamed over the final name only once everything is
// written and closed without error. Whatever fails, the final name keeps its previous file
// (or stays absent) and the temporary file is removed; other processes writing the same name
// at the same time never see or touch each other's temporary files, and the last rename wins.
//
// The temporary file of "DIR/NAME" is "DIR/.NAME.stencil-sheets-PID-XXXXXXXX.tmp", created
// exclusively, relative to DIR held open for the run (held_directory.hpp). While it is open
// it is listed where the handlers that remove_temporary_files_on_signals() installs can
// find it.
//
// Special files are written in place instead, in order, with no temporary file: the name "-"
// (standard output), a name that is, or is a symbolic link leading to, a character device or
// a FIFO, and a link leading to the file standard output is open on (/dev/stdout), which is
// written as standard output. A FIFO that no process reads fails at once (ENXIO) rather than
// waiting for a reader. A socket there, which cannot be opened, fails at once with
// EOPNOTSUPP, as POSIX has open(2) fail on one.
//
// The new file gets the permission bits (never setuid, setgid or sticky) of the regular
// file it replaces, or 0666 less the umask: a symbolic link at the name is replaced like any
// other non-regular file, whatever it leads to. A regular file that the process may not
// write is not replaced, as if it were opened for writing.
//
// LIMITATIONS
// - A special file gets whatever was written before a failure: all or nothing holds only
//   for files replaced by rename.
// - A process killed by SIGKILL leaves its temporary file; no later run removes it, since it
//   cannot tell a dead writer's file from a live one.
// - The new file belongs to the process's user and group, not to the old file's.
// - A block device at the name is replaced like a regular file, not written to.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "io/destination.hpp"
#include "io/status.hpp"

namespace file {

class atomic_file final : public io::file_writer {
public:
    explicit atomic_file(std::string path);
    ~atomic_file();
    atomic_file(const atomic_file&) = delete;
    atomic_file& operator=(const atomic_file&) = delete;

    // Appends bytes; false on failure (a file that could not be made or opened refuses
    // every byte), after which nothing more is written.
    bool write(const uint8_t* data, size_t size) override;
    // Flushes and closes the temporary file and renames it over the final name (a special
    // file is only closed): fine, or the first failure, naming the path as given.
    io::status commit() override;
    // The path as given, "-" as "standard output".
    const std::string& path() const override { return path_; }

    // Lets the signal handlers find the temporary files that are open: `name` in the
    // directory `dir`.
    struct listed {
        int dir;
        const char* name;
        listed* next;
    };

private:
    void write_to_stdout();
    void open_in_place();
    void open_temporary(mode_t mode, bool keep_mode);
    void put_in_place();
    void discard();

    std::string path_;
    std::string name_, temp_;  // both within dir_
    int dir_ = -1;             // held for the run, not owned
    int fd_ = -1;
    bool in_place_ = false;
    bool to_stdout_ = false;  // standard output: written, never closed
    io::status status_;
    listed entry_{};  // its name is null while no temporary file exists
};

// Whether a symbolic link leading to `target` is written through rather than replaced.
bool written_through_link(const struct stat& target);

// Every signal whose default action ends the process then removes every open temporary file
// and ends the process by the same signal. A signal that was ignored when the process
// started stays ignored.
void remove_temporary_files_on_signals();

}  // namespace file
