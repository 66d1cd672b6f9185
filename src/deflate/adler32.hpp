// The Adler-32 checksum of a zlib stream (RFC 1950 8.2), as zlib's adler32() gives it, the
// adler value carried from one piece to the next.
#pragma once

#include <cstddef>
#include <cstdint>

namespace flate {

inline constexpr uint32_t adler_base = 65521;

// Of n bytes at p: with SSE2, sixteen bytes an iteration, as fast on the short pieces between
// a row's zero runs as on long ones.
uint32_t adler32(uint32_t adler, const uint8_t* p, size_t n);

// Of n zero bytes, in closed form: the first sum stays, the second gains n times it.
inline uint32_t adler32_of_zeros(uint32_t adler, uint64_t n) {
    uint64_t a = adler & 0xffff, b = adler >> 16;
    return uint32_t((b + n % adler_base * a) % adler_base) << 16 | uint32_t(a);
}

}  // namespace flate
