#include "png/row_filter.hpp"

#include <cstdlib>
#include <initializer_list>
#include <cstring>

namespace png {

namespace {

constexpr size_t bpp = 3;

inline uint8_t paeth_predictor(int a, int b, int c) {
    int p = a + b - c;
    int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return uint8_t(a);
    return uint8_t(pb <= pc ? b : c);
}

inline uint8_t filtered(filter f, const uint8_t* row, const uint8_t* prior, size_t i) {
    int a = i >= bpp ? row[i - bpp] : 0, b = prior[i], c = i >= bpp ? prior[i - bpp] : 0;
    switch (f) {
        case filter::none: return row[i];
        case filter::sub: return uint8_t(row[i] - a);
        case filter::up: return uint8_t(row[i] - b);
        case filter::average: return uint8_t(row[i] - (a + b) / 2);
        case filter::paeth: return uint8_t(row[i] - paeth_predictor(a, b, c));
    }
    return 0;
}

inline uint32_t magnitude(uint8_t b) { return b < 128 ? b : 256u - b; }

uint64_t cost(filter f, const uint8_t* row, const uint8_t* prior, size_t len) {
    uint64_t sum = 0;
    for (size_t i = 0; i < len; ++i) sum += magnitude(filtered(f, row, prior, i));
    return sum;
}

}  // namespace

void apply_filter(filter f, const uint8_t* row, const uint8_t* prior, size_t len, uint8_t* out) {
    for (size_t i = 0; i < len; ++i) out[i] = filtered(f, row, prior, i);
}

void filter_row(const uint8_t* row, const uint8_t* prior, size_t len, uint8_t* out) {
    filter best = filter::up;
    if (std::memcmp(row, prior, len) != 0) {
        uint64_t best_cost = cost(filter::up, row, prior, len);
        for (filter f : {filter::paeth, filter::none, filter::sub, filter::average}) {
            uint64_t c = cost(f, row, prior, len);
            if (c < best_cost) best = f, best_cost = c;
        }
    }
    out[0] = uint8_t(best);
    apply_filter(best, row, prior, len, out + 1);
}

}  // namespace png
