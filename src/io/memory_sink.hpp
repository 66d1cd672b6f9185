// A byte sink that keeps everything it is given, in memory; it never refuses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "io/byte_sink.hpp"

namespace io {

class memory_sink : public byte_sink {
public:
    std::vector<uint8_t> bytes;

    bool write(const uint8_t* data, size_t size) override {
        bytes.insert(bytes.end(), data, data + size);
        return true;
    }
};

}  // namespace io
