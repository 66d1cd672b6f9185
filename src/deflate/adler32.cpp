#include "deflate/adler32.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#else
#include <zlib.h>
#endif

namespace flate {

#if defined(__SSE2__)

namespace {

// The most bytes after which neither sum can have passed 2^32, taken 16 at a time and then
// reduced: zlib's NMAX, 5,552, rounded down to whole vectors.
constexpr size_t vectors_per_reduction = 5552 / 16;

uint32_t sum_of_lanes(__m128i v) {
    v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)));
    v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1)));
    return uint32_t(_mm_cvtsi128_si32(v));
}

}  // namespace

// Over k vectors of 16 bytes x[j][i], with a and b the sums before them: a gains every byte,
// and b gains 16 k a, 16 times the sum of the vectors before each vector, and (16 - i)
// x[j][i] for each byte. Each lane sum stays below 2^32 for vectors_per_reduction vectors:
// then both sums are reduced.
uint32_t adler32(uint32_t adler, const uint8_t* p, size_t n) {
    uint32_t a = adler & 0xffff, b = adler >> 16;
    const __m128i zero = _mm_setzero_si128();
    const __m128i weights_low = _mm_setr_epi16(16, 15, 14, 13, 12, 11, 10, 9);
    const __m128i weights_high = _mm_setr_epi16(8, 7, 6, 5, 4, 3, 2, 1);
    while (n >= 16) {
        size_t k = n / 16 < vectors_per_reduction ? n / 16 : vectors_per_reduction;
        __m128i bytes = zero, before = zero, weighted = zero;
        for (size_t j = 0; j < k; ++j, p += 16) {
            __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            before = _mm_add_epi32(before, bytes);
            bytes = _mm_add_epi32(bytes, _mm_sad_epu8(x, zero));
            weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpacklo_epi8(x, zero), weights_low));
            weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpackhi_epi8(x, zero), weights_high));
        }
        n -= 16 * k;
        uint64_t sum = sum_of_lanes(bytes);
        b = uint32_t((b + 16 * uint64_t(k) * a + 16 * uint64_t(sum_of_lanes(before)) + sum_of_lanes(weighted)) % adler_base);
        a = uint32_t((a + sum) % adler_base);
    }
    // Under 16 bytes: neither sum can pass 2^32 before the end.
    for (; n > 0; --n, ++p) a += *p, b += a;
    return (b % adler_base) << 16 | (a % adler_base);
}

#else

uint32_t adler32(uint32_t adler, const uint8_t* p, size_t n) { return uint32_t(adler32_z(adler, p, n)); }

#endif

}  // namespace flate
