/*
 * Records the first failure and words it on demand. An errno stays a number until reason() asks
 * for its text; a failure in words leaves error_ at 0, which is how reason() tells the two apart.
 * message() escapes file and reason together.
 */
#include "io/status.hpp"

#include <cstring>

namespace io {

status::status(io::kind k, std::string reason, std::string file)
    : kind_(k), reason_(reason.empty() ? std::strerror(EIO) : std::move(reason)), file_(std::move(file)) {}

status status::failure(int error, std::string file) {
    status s;
    s.fail(error);
    s.file_ = std::move(file);
    return s;
}

status status::failure(std::string reason, std::string file) { return {kind::file, std::move(reason), std::move(file)}; }

status status::failure(io::kind k, std::string reason, std::string file) {
    // A fine kind becomes file, so the result is never ok().
    return {k == kind::fine ? kind::file : k, std::move(reason), std::move(file)};
}

status status::usage(std::string reason, std::string option) {
    status s(kind::usage, std::move(reason), "");
    s.option_ = std::move(option);
    return s;
}

bool status::fail(int error) {
    if (ok()) kind_ = kind::file, error_ = error != 0 ? error : EIO;
    return false;
}

bool status::fail(std::string reason) {
    if (ok()) *this = status(kind::file, std::move(reason), std::move(file_));
    return false;
}

bool status::fail(const status& other) {
    if (ok() && !other.ok()) *this = other;
    // Tells of `other` alone: true for a fine one even when a failure is already held here.
    return other.ok();
}

status& status::about(const std::string& file) {
    if (!ok() && file_.empty()) file_ = file;
    return *this;
}

std::string status::reason() const { return error_ != 0 ? std::strerror(error_) : reason_; }

std::string status::message() const { return one_line(file_.empty() ? reason() : file_ + ": " + reason()); }

std::string one_line(const std::string& text) {
    std::string line;
    line.reserve(text.size());
    for (char c : text) {
        // Unsigned, so that UTF-8 bytes from 0x80 up pass through instead of comparing as negative
        // where char is signed.
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u != 0x7f) {
            line += c;
            continue;
        }
        switch (c) {
            case '\n': line += "\\n"; break;
            case '\r': line += "\\r"; break;
            case '\t': line += "\\t"; break;
            // Two hex digits, high half first: 0x7f splits into 7 and 15, giving "\x7f".
            default: line += {'\\', 'x', "0123456789abcdef"[u >> 4], "0123456789abcdef"[u & 15]};
        }
    }
    return line;
}

}  // namespace io
