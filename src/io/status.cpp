#include "io/status.hpp"

#include <cstring>

namespace io {

status status::failure(int error, std::string file) {
    status s;
    s.fail(error);
    s.file_ = std::move(file);
    return s;
}

status status::failure(std::string reason, std::string file) {
    status s;
    s.fail(std::move(reason));
    s.file_ = std::move(file);
    return s;
}

bool status::fail(int error) {
    if (ok()) error_ = error != 0 ? error : EIO;
    return false;
}

bool status::fail(std::string reason) {
    if (ok()) reason_ = reason.empty() ? std::strerror(EIO) : std::move(reason);
    return false;
}

bool status::fail(const status& other) {
    if (ok() && !other.ok()) *this = other;
    return other.ok();
}

status& status::about(const std::string& file) {
    if (!ok() && file_.empty()) file_ = file;
    return *this;
}

std::string status::reason() const { return error_ != 0 ? std::strerror(error_) : reason_; }

std::string status::message() const { return file_.empty() ? reason() : file_ + ": " + reason(); }

}  // namespace io
