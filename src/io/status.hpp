// The one way the program tells a failure: fine, or what failed and why, as one value.
//
// A failure names the file it concerns (when there is one) and the reason: the system's errno
// or, where no errno says it, the program's own words ("not a TrueType font"). The first
// failure is the one kept: every writer that can fail holds one status and records into it,
// so that the first reason is the one reported and nothing is written after it. Only running
// out of memory is not a status: it throws std::bad_alloc.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>

#include "io/byte_sink.hpp"

namespace io {

class status {
public:
    status() = default;  // fine
    static status failure(int error, std::string file = "");
    static status failure(std::string reason, std::string file = "");

    bool ok() const { return error_ == 0 && reason_.empty(); }

    // Record a failure, unless one is already recorded. Each returns false, for
    // `return status.fail(errno);`. An errno of 0 counts as EIO: the call failed without one.
    bool fail(int error);
    bool fail(std::string reason);
    bool fail(const status& other);  // the other's failure, if it has one; true when it has none

    // Names the file of a failure that names none yet; fine stays fine.
    status& about(const std::string& file);

    // Passes bytes on to `out` while fine; a refusal is recorded with the errno that the
    // sink's failed call left (see byte_sink.hpp).
    bool write(byte_sink& out, const uint8_t* data, size_t size) {
        if (!ok()) return false;
        errno = 0;
        return out.write(data, size) || fail(errno);
    }

    int error() const { return error_; }  // the errno, or 0
    const std::string& file() const { return file_; }
    // The system's text for the errno, or the program's own; empty while fine.
    std::string reason() const;
    // "FILE: REASON", or the reason alone when no file is named.
    std::string message() const;

private:
    int error_ = 0;
    std::string reason_;
    std::string file_;
};

}  // namespace io
