#pragma once

#include <cstddef>
#include <cstdint>

namespace png {

// Where encoded bytes go. A failed write ends the encoding.
class byte_sink {
public:
    virtual bool write(const uint8_t* data, size_t size) = 0;

protected:
    ~byte_sink() = default;
};

}  // namespace png
