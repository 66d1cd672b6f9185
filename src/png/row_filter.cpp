#include "png/row_filter.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "png/avx2_clones.hpp"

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

// What filter f makes of blank paper: None keeps its 255s, the others give 0.
inline uint8_t paper(filter f) { return f == filter::none ? 255 : 0; }

// Each filter's sum of |int8| over the bytes read, indexed by filter type: in bytes, and in
// vector lanes until the row's end adds them in.
struct filter_sums {
    uint64_t bytes[5] = {};
#if defined(__SSE2__)
    __m128i lanes[5] = {};
#endif

    uint64_t total(filter f) const {
        uint64_t sum = bytes[int(f)];
#if defined(__SSE2__)
        __m128i v = lanes[int(f)];
        sum += uint64_t(_mm_cvtsi128_si64(v)) + uint64_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(v, v)));
#endif
        return sum;
    }
};

// Adds byte i to each filter's sum and writes filter f's byte i to out[i].
inline void sum_and_filter_byte(const uint8_t* row, const uint8_t* prior, size_t i, filter f, filter_sums& s,
                                uint8_t* out) {
    auto [x, a, b, c] = at(row, prior, i);
    for (int k = 0; k < 5; ++k) s.bytes[k] += magnitude(filtered(filter(k), x, a, b, c));
    out[i] = filtered(f, x, a, b, c);
}

#if defined(__SSE2__)
// The same for the sixteen bytes at i >= bpp.
inline void sum_and_filter_vector(const uint8_t* row, const uint8_t* prior, size_t i, filter f, filter_sums& s,
                                  uint8_t* out) {
    lanes v = load(row, prior, i);
    __m128i result;
    if (uniform(v)) {
        __m128i& none = s.lanes[int(filter::none)];
        none = _mm_add_epi64(none, magnitudes16(v.x));
        result = f == filter::none ? v.x : _mm_setzero_si128();
    } else {
        __m128i by[5];
        for (int k = 0; k < 5; ++k) {
            by[k] = filtered16(filter(k), v);
            s.lanes[k] = _mm_add_epi64(s.lanes[k], magnitudes16(by[k]));
        }
        result = by[int(f)];
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), result);
}
#endif

// Adds [begin, end)'s bytes to each filter's sum and writes filter f's bytes to
// out[begin..end), in one pass. Compiled for AVX2 too, where the same vector code runs on the
// three-operand instruction forms.
PNG_AVX2_CLONES void sum_and_filter(const uint8_t* row, const uint8_t* prior, size_t begin, size_t end, filter f,
                                    filter_sums& s, uint8_t* out) {
    size_t i = begin;
    for (; i < bpp && i < end; ++i) sum_and_filter_byte(row, prior, i, f, s, out);
#if defined(__SSE2__)
    for (; i + simd_width <= end; i += simd_width) sum_and_filter_vector(row, prior, i, f, s, out);
#endif
    for (; i < end; ++i) sum_and_filter_byte(row, prior, i, f, s, out);
}

// The filter's output for [begin, end), into out[begin..end).
PNG_AVX2_CLONES void apply_filter(filter f, const uint8_t* row, const uint8_t* prior, size_t begin, size_t end,
                                  uint8_t* out) {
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
    if constexpr (simd_width == 0) return end;
    else if (end <= from) return end;
    else return std::min(len, from + (end - from + simd_width - 1) / simd_width * simd_width);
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

// Writes filter f's bytes of the whole row to out[0..len): the paper's where nothing is
// read, and those of each read range as write_range(begin, end) writes them. With
// `unwritten`, paper of zeros is listed there instead, in the terms of the output with its
// type byte.
template <class F>
void write_row(filter f, size_t len, std::span<const byte_range> inked, uint8_t* out, std::vector<byte_range>* unwritten,
               F&& write_range) {
    size_t done = 0;
    auto paper_until = [&](size_t end) {
        if (end == done) return;
        if (unwritten && paper(f) == 0) {
            unwritten->push_back({done + 1, end + 1});
        } else {
            std::memset(out + done, paper(f), end - done);
        }
    };
    for_each_read_range(inked, len, [&](size_t begin, size_t end) {
        paper_until(begin);
        write_range(begin, end);
        done = end;
    });
    paper_until(len);
}

}  // namespace

filter filter_row(const uint8_t* row, const uint8_t* prior, size_t len, std::span<const byte_range> inked, uint8_t* out,
                  filter guess, std::vector<byte_range>* unwritten) {
    filter_sums sums;
    size_t read = 0;
    if (unwritten) unwritten->clear();
    write_row(guess, len, inked, out + 1, unwritten, [&](size_t begin, size_t end) {
        sum_and_filter(row, prior, begin, end, guess, sums, out + 1);
        read += end - begin;
    });
    sums.bytes[int(filter::none)] += len - read;  // None keeps the paper's 255s
    filter best = order[0];
    for (filter f : order) {
        if (sums.total(f) < sums.total(best)) best = f;
    }
    out[0] = uint8_t(best);
    if (best == guess) return best;
    auto apply = [&](size_t begin, size_t end) { apply_filter(best, row, prior, begin, end, out + 1); };
    if (paper(best) == paper(guess)) {
        for_each_read_range(inked, len, apply);  // the paper's bytes are already right
    } else {
        if (unwritten) unwritten->clear();
        write_row(best, len, inked, out + 1, unwritten, apply);
    }
    return best;
}

}  // namespace png
