// The outcome of a chain of writes, as one sticky value: fine until the first failure, which
// it keeps, with the system's errno for it, for as long as it lives. Every writer that can
// fail (a file, an encoder's sink, a document) holds one, so that the first reason is the one
// reported and nothing is written after it.
#pragma once

#include <cerrno>
#include <cstring>
#include <string>

#include "png/byte_sink.hpp"

namespace png {

class write_status {
public:
    bool ok() const { return error_ == 0; }
    // Records `err` (an errno value; EIO when the system gave none) unless a failure is
    // already recorded. Returns false, for `return status.fail(errno);`.
    bool fail(int err) {
        if (error_ == 0) error_ = err != 0 ? err : EIO;
        return false;
    }
    // Takes on the first failure of another status too.
    bool fail(const write_status& other) { return other.ok() || fail(other.error_); }
    // Passes bytes on to `out` while no failure is recorded; a refusal is recorded with the
    // errno that the sink's failed call left (EIO when it left none).
    bool write(byte_sink& out, const uint8_t* data, size_t size) {
        if (!ok()) return false;
        errno = 0;
        return out.write(data, size) || fail(errno);
    }
    int error() const { return error_; }
    // The system's text for the failure; empty while there is none.
    std::string message() const { return error_ ? std::strerror(error_) : ""; }

private:
    int error_ = 0;
};

}  // namespace png
