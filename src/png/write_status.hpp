// The outcome of a chain of writes, as one sticky value: fine until the first failure, which
// it keeps, with the system's errno for it, for as long as it lives. Every writer that can
// fail (a file, an encoder's sink, a document) holds one, so that the first reason is the one
// reported and nothing is written after it.
#pragma once

#include <cerrno>
#include <cstring>
#include <string>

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
    int error() const { return error_; }
    // The system's text for the failure; empty while there is none.
    std::string message() const { return error_ ? std::strerror(error_) : ""; }

private:
    int error_ = 0;
};

}  // namespace png
