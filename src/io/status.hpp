// The one way the program tells a failure or a warning: fine, or what went wrong, of which
// kind and why, as one value.
//
// A failure names the file it concerns (when there is one) and the reason: the system's errno
// or, where no errno says it, the program's own words ("not a TrueType font"). Its kind says
// how it is told and what it makes of the run (the entry point's report): a file that could
// not be written fails the run, a font the labels cannot use only warns. The first failure is
// the one kept: every writer that can fail holds one status and records into it, so that the
// first reason is the one reported and nothing is written after it.
//
// A message is one line: a control character of a value or a path it quotes (a newline, an
// escape) is shown escaped, "\n", "\x1b", so that no message reaches the terminal raw.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>

#include "io/byte_sink.hpp"

namespace io {

enum class kind {
    fine,
    usage,    // a value or an option refused: nothing is written (option() names the option)
    clash,    // two of the run's files, or a file and the font, are one: nothing is written
    file,     // a file that could not be read or written
    memory,   // memory ran out
    font,     // the label font cannot draw a label, which takes the built-in face instead
    warning,  // a value taken as it is, with a word of caution
};

class status {
public:
    status() = default;  // fine
    // A file's failure, by errno or in the program's own words.
    static status failure(int error, std::string file = "");
    static status failure(std::string reason, std::string file = "");
    // A failure or warning of another kind, in the program's own words.
    static status failure(io::kind k, std::string reason, std::string file = "");
    // A usage error naming the option it concerns, without its dashes ("pitch"); "" for none.
    static status usage(std::string reason, std::string option = "");

    bool ok() const { return kind_ == kind::fine; }
    io::kind kind() const { return kind_; }

    // Record a file's failure, unless one is already recorded. Each returns false, for
    // `return status.fail(errno);`. An errno of 0 counts as EIO, an empty reason as EIO's
    // text: the call failed without saying why.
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
    const std::string& option() const { return option_; }
    // The system's text for the errno, or the program's own; empty while fine.
    std::string reason() const;
    // "FILE: REASON", or the reason alone when no file is named, on one line.
    std::string message() const;

private:
    status(io::kind k, std::string reason, std::string file);

    io::kind kind_ = kind::fine;
    int error_ = 0;
    std::string reason_;
    std::string file_;
    std::string option_;
};

// The text with each control character shown as its escape: "\n", "\t", "\x1b".
std::string one_line(const std::string& text);

}  // namespace io
