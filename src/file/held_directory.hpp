// The directories a run writes into, each opened at its first use and held until the process
// ends. Files are then created, renamed and removed relative to the descriptor (openat,
// renameat, unlinkat): a directory renamed during the run takes its files along, temporary
// ones included, and a path may be as long as PATH_MAX allows, since the temporary name is
// never joined to it.
//
// LIMITATIONS
// - A directory that may be searched but not read is held without being readable
//   (O_PATH), and sync_held_directories() cannot flush it.
// - Not thread-safe: the run is one thread.
#pragma once

#include <string>

#include "io/status.hpp"

namespace file {

// A held directory: its descriptor, or -1 with why it could not be opened.
struct directory {
    int fd = -1;
    io::status status;
};

// The directory of the path `dir` as given ("." for the working directory), opened the first
// time it is asked for and the same descriptor every later time.
directory held_directory(const std::string& dir);

// Records that a file was renamed into the directory `fd`, for sync_held_directories().
void note_rename_in(int fd);

// Flushes to the disk every held directory a file was renamed into, so that the new names
// survive a power cut: fine, or the first that failed, naming it.
io::status sync_held_directories();

}  // namespace file
