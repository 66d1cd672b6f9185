// A byte sink that keeps what it is given, and fails as a system call would once fail_after
// bytes would be exceeded: leaving fail_errno in errno (ENOSPC, as a full disk; 0 leaves
// errno alone). It counts the writes it refused, so that a test can tell that nothing was
// offered after the first.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "io/byte_sink.hpp"

namespace test_support {

struct memory_sink final : io::byte_sink {
    std::vector<uint8_t> data;
    size_t fail_after = SIZE_MAX;
    int fail_errno = ENOSPC;
    int refusals = 0;
    bool write(const uint8_t* p, size_t n) override {
        if (data.size() + n > fail_after) {
            if (fail_errno != 0) errno = fail_errno;
            ++refusals;
            return false;
        }
        data.insert(data.end(), p, p + n);
        return true;
    }
};

}  // namespace test_support
