#pragma once

#include <cstddef>
#include <cstdint>

namespace io {

// Where encoded bytes go. A failed write ends the encoding. A sink that fails because a
// system call did leaves errno as that call set it, so that writers can report why.
class byte_sink {
public:
    virtual bool write(const uint8_t* data, size_t size) = 0;

protected:
    ~byte_sink() = default;
};

}  // namespace io
