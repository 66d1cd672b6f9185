// A byte sink that keeps what it is given, and fails like a full disk once fail_after bytes
// would be exceeded.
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
    bool write(const uint8_t* p, size_t n) override {
        if (data.size() + n > fail_after) {
            errno = ENOSPC;  // as a full disk would
            return false;
        }
        data.insert(data.end(), p, p + n);
        return true;
    }
};

}  // namespace test_support
