#include "png/row_filter.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace png {

namespace {

constexpr size_t bpp = 3;

// One filtered byte: x is the byte, a, b and c the bytes left, above and above-left of it.
inline uint8_t filtered(filter f, int x, int a, int b, int c) {
    switch (f) {
        case filter::none: return uint8_t(x);
        case filter::sub: return uint8_t(x - a);
        case filter::up: return uint8_t(x - b);
        case filter::average: return uint8_t(x - ((a + b) >> 1));
        case filter::paeth: {
            int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
            return uint8_t(x - (pa <= pb && pa <= pc ? a : pb <= pc ? b : c));
        }
    }
    return 0;
}

inline uint32_t magnitude(uint8_t b) { return uint32_t(std::abs(int(int8_t(b)))); }

constexpr filter order[5] = {filter::up, filter::paeth, filter::none, filter::sub, filter::average};

struct neighbours {
    int x, a, b, c;
};

inline neighbours at(const uint8_t* row, const uint8_t* prior, size_t i) {
    return {row[i], i >= bpp ? row[i - bpp] : 0, prior[i], i >= bpp ? prior[i - bpp] : 0};
}

#if defined(__SSE2__)

// Sixteen filtered bytes at once, for i >= bpp.
struct lanes {
    __m128i x, a, b, c;
};

inline lanes load(const uint8_t* row, const uint8_t* prior, size_t i) {
    auto ld = [](const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
    return {ld(row + i), ld(row + i - bpp), ld(prior + i), ld(prior + i - bpp)};
}

inline __m128i select(__m128i mask, __m128i if_set, __m128i if_clear) {
    return _mm_or_si128(_mm_and_si128(mask, if_set), _mm_andnot_si128(mask, if_clear));
}

// The Paeth predictor on sixteen bytes, in 8-bit arithmetic rather than widened to 16 bits.
// With pa = |b - c| and pb = |a - c|, pc = |(b - c) + (a - c)| is pa + pb where the two
// differences have the same sign (or either is 0) and |pa - pb| where they have opposite
// signs. The sum saturates at 255, which changes no comparison the choice makes: pa and pb
// are at most 255, so neither can then exceed pc, as neither exceeds pa + pb.
inline __m128i paeth8(__m128i a, __m128i b, __m128i c) {
    __m128i b_over = _mm_subs_epu8(b, c), b_under = _mm_subs_epu8(c, b);
    __m128i a_over = _mm_subs_epu8(a, c), a_under = _mm_subs_epu8(c, a);
    __m128i pa = _mm_or_si128(b_over, b_under), pb = _mm_or_si128(a_over, a_under);
    __m128i opposite = _mm_or_si128(_mm_min_epu8(b_over, a_under), _mm_min_epu8(b_under, a_over));
    __m128i same_sign = _mm_cmpeq_epi8(opposite, _mm_setzero_si128());
    __m128i pa_pb_apart = _mm_or_si128(_mm_subs_epu8(pa, pb), _mm_subs_epu8(pb, pa));
    __m128i pc = select(same_sign, _mm_adds_epu8(pa, pb), pa_pb_apart);
    __m128i least_of_pb_pc = _mm_min_epu8(pb, pc);
    __m128i take_a = _mm_cmpeq_epi8(_mm_min_epu8(pa, least_of_pb_pc), pa);
    __m128i take_b = _mm_cmpeq_epi8(least_of_pb_pc, pb);
    return select(take_a, a, select(take_b, b, c));
}

inline __m128i filtered16(filter f, const lanes& v) {
    switch (f) {
        case filter::none: return v.x;
        case filter::sub: return _mm_sub_epi8(v.x, v.a);
        case filter::up: return _mm_sub_epi8(v.x, v.b);
        case filter::average: {
            __m128i rounded_up = _mm_avg_epu8(v.a, v.b);
            __m128i odd = _mm_and_si128(_mm_xor_si128(v.a, v.b), _mm_set1_epi8(1));
            return _mm_sub_epi8(v.x, _mm_sub_epi8(rounded_up, odd));
        }
        case filter::paeth: return _mm_sub_epi8(v.x, paeth8(v.a, v.b, v.c));
    }
    return v.x;
}

// The sum of |int8| over sixteen bytes, in two 64-bit halves.
inline __m128i magnitudes16(__m128i v) {
    __m128i m = _mm_min_epu8(v, _mm_sub_epi8(_mm_setzero_si128(), v));
    return _mm_sad_epu8(m, _mm_setzero_si128());
}

// Whether every x equals its three neighbours, as on blank paper and inside strokes: there
// None gives x and the other four filters give 0.
inline bool uniform(const lanes& v) {
    __m128i same = _mm_and_si128(_mm_cmpeq_epi8(v.x, v.a), _mm_and_si128(_mm_cmpeq_epi8(v.x, v.b), _mm_cmpeq_epi8(v.x, v.c)));
    return _mm_movemask_epi8(same) == 0xffff;
}

constexpr size_t simd_width = 16;

#else
constexpr size_t simd_width = 0;
#endif

// Adds the filters' sums over [begin, end) to out, in the order of `order`. Compiled for AVX2
// too, where the same vector code runs on the three-operand instruction forms.
__attribute__((target_clones("avx2", "default"))) void costs(const uint8_t* row, const uint8_t* prior, size_t begin,
                                                             size_t end, uint64_t out[5]) {
    size_t i = begin;
    for (; i < bpp && i < end; ++i) {
        auto [x, a, b, c] = at(row, prior, i);
        for (int k = 0; k < 5; ++k) out[k] += magnitude(filtered(order[k], x, a, b, c));
    }
#if defined(__SSE2__)
    __m128i sums[5] = {};
    for (; i + simd_width <= end; i += simd_width) {
        lanes v = load(row, prior, i);
        if (uniform(v)) {
            sums[2] = _mm_add_epi64(sums[2], magnitudes16(v.x));
            continue;
        }
        sums[0] = _mm_add_epi64(sums[0], magnitudes16(filtered16(filter::up, v)));
        sums[1] = _mm_add_epi64(sums[1], magnitudes16(filtered16(filter::paeth, v)));
        sums[2] = _mm_add_epi64(sums[2], magnitudes16(filtered16(filter::none, v)));
        sums[3] = _mm_add_epi64(sums[3], magnitudes16(filtered16(filter::sub, v)));
        sums[4] = _mm_add_epi64(sums[4], magnitudes16(filtered16(filter::average, v)));
    }
    for (int k = 0; k < 5; ++k) {
        out[k] += uint64_t(_mm_cvtsi128_si64(sums[k])) + uint64_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums[k], sums[k])));
    }
#endif
    for (; i < end; ++i) {
        auto [x, a, b, c] = at(row, prior, i);
        for (int k = 0; k < 5; ++k) out[k] += magnitude(filtered(order[k], x, a, b, c));
    }
}

// The filter's output for [begin, end), into out[begin..end).
__attribute__((target_clones("avx2", "default"))) void apply_filter(filter f, const uint8_t* row, const uint8_t* prior,
                                                                    size_t begin, size_t end, uint8_t* out) {
    size_t i = begin;
    for (; i < bpp && i < end; ++i) {
        auto [x, a, b, c] = at(row, prior, i);
        out[i] = filtered(f, x, a, b, c);
    }
#if defined(__SSE2__)
    for (; i + simd_width <= end; i += simd_width) {
        lanes v = load(row, prior, i);
        __m128i result = uniform(v) ? (f == filter::none ? v.x : _mm_setzero_si128()) : filtered16(f, v);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), result);
    }
#endif
    for (; i < end; ++i) {
        auto [x, a, b, c] = at(row, prior, i);
        out[i] = filtered(f, x, a, b, c);
    }
}

// Moves a range's end on to where the vector loops would end it, within the row: byte by
// byte, the five filters cost more than the bytes of a whole vector.
size_t vector_end(size_t begin, size_t end, size_t len) {
    size_t from = std::max(begin, bpp);
    if (simd_width == 0 || end <= from) return end;
    return std::min(len, from + (end - from + simd_width - 1) / simd_width * simd_width);
}

// Calls f(begin, end) for each range whose filtered bytes are not known in advance: the first
// pixel, which has no left neighbours, and each inked range with the pixel after it, merged.
template <class F>
void for_each_read_range(std::span<const byte_range> inked, size_t len, F&& f) {
    byte_range pending{0, std::min(bpp, len)};
    for (byte_range r : inked) {
        byte_range read{r.begin, std::min(len, r.end + bpp)};
        if (read.begin <= pending.end) {
            pending.end = vector_end(pending.begin, std::max(pending.end, read.end), len);
        } else {
            f(pending.begin, pending.end);
            pending = {read.begin, vector_end(read.begin, read.end, len)};
        }
    }
    f(pending.begin, pending.end);
}

}  // namespace

void filter_row(const uint8_t* row, const uint8_t* prior, size_t len, std::span<const byte_range> inked, uint8_t* out) {
    bool repeats = true;
    size_t read = 0;
    for_each_read_range(inked, len, [&](size_t begin, size_t end) {
        repeats = repeats && std::memcmp(row + begin, prior + begin, end - begin) == 0;
        read += end - begin;
    });
    filter best = filter::up;
    if (!repeats) {
        uint64_t sums[5] = {};
        for_each_read_range(inked, len, [&](size_t begin, size_t end) { costs(row, prior, begin, end, sums); });
        sums[2] += len - read;  // None keeps the paper's 255s
        uint64_t best_cost = sums[0];
        for (int k = 1; k < 5; ++k) {
            if (sums[k] < best_cost) best = order[k], best_cost = sums[k];
        }
    }
    out[0] = uint8_t(best);
    uint8_t paper = best == filter::none ? 255 : 0;
    size_t done = 0;
    for_each_read_range(inked, len, [&](size_t begin, size_t end) {
        std::memset(out + 1 + done, paper, begin - done);
        apply_filter(best, row, prior, begin, end, out + 1);
        done = end;
    });
    std::memset(out + 1 + done, paper, len - done);
}

}  // namespace png
