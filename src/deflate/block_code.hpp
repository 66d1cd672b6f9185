// The prefix codes of a deflate block and the header that carries them (RFC 1951 3.2.6 and
// 3.2.7): histogram in, code lengths, codes and header bits out.
//
// LIMITATIONS
// - Code lengths run-length coded greedily (the longest repeat first), as zlib does; not the
//   cheapest coding in every case.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "deflate/deflate_tokens.hpp"

namespace flate {

// Deflate's code lengths are 0 to 15 (RFC 1951 3.2.7): a longer one cannot be sent.
inline constexpr int max_code_bits = 15;
static_assert(max_code_bits == 15, "the code length alphabet has the lengths 0 to 15 only");
// The code for the code lengths is sent in 3-bit lengths.
inline constexpr int max_length_code_bits = 7;

struct block_code {
    std::array<uint8_t, litlen_symbols> litlen_length{};
    std::array<uint16_t, litlen_symbols> litlen{};
    std::array<uint8_t, dist_symbols> dist_length{};
    std::array<uint16_t, dist_symbols> dist{};

    // The fixed codes of RFC 1951 3.2.6.
    static const block_code& fixed();
    // Huffman codes for the counts, at most max_code_bits long, complete even where fewer
    // than two symbols occur.
    static block_code for_histogram(const histogram& h);

    // The bits the counted symbols take in this code, their extra bits included.
    uint64_t cost(const histogram& h) const;

    template <class Bits>
    void write(Bits& out, token t) const {
        switch (t.kind) {
            case token_kind::literal: return out.put(litlen[t.value], litlen_length[t.value]);
            case token_kind::zero_series: return write_zero_series(out, t.value);
            default: break;
        }
        symbol l = length_symbol(t.value), d = distance_symbol(t.distance);
        out.put(litlen[l.index] | uint32_t(l.extra) << litlen_length[l.index], litlen_length[l.index] + l.extra_bits);
        out.put(dist[d.index] | uint32_t(d.extra) << dist_length[d.index], dist_length[d.index] + d.extra_bits);
    }
    template <class Bits>
    void write_end(Bits& out) const {
        out.put(litlen[end_of_block], litlen_length[end_of_block]);
    }

private:
    // As many matches as fit go out in one piece.
    template <class Bits>
    void write_zero_series(Bits& out, int count) const {
        int bits = litlen_length[285] + dist_length[0], per_put = 32 / bits;
        uint32_t one = litlen[285] | uint32_t(dist[0]) << litlen_length[285], many = 0;
        for (int i = 0; i < per_put; ++i) many |= one << (i * bits);
        for (; count >= per_put; count -= per_put) out.put(many, per_put * bits);
        for (; count > 0; --count) out.put(one, bits);
    }
};

// A dynamic block's header after BFINAL and BTYPE: both codes' lengths, run-length coded
// with symbols 16 (repeat the previous length 3 to 6 times), 17 and 18 (3 to 10 and 11 to
// 138 zeros), and the code for those.
class dynamic_header {
public:
    explicit dynamic_header(const block_code& c);
    uint64_t bits() const { return bits_; }

    template <class Bits>
    void write(Bits& out) const {
        static constexpr int extra_bits[3] = {2, 3, 7};
        out.put(uint32_t(hlit_ - 257), 5);
        out.put(uint32_t(hdist_ - 1), 5);
        out.put(uint32_t(hclen_ - 4), 4);
        for (int i = 0; i < hclen_; ++i) out.put(length_[order[i]], 3);
        for (size_t i = 0; i < run_count_; ++i) {
            length_run r = runs_[i];
            out.put(code_[r.symbol], length_[r.symbol]);
            if (r.symbol >= 16) out.put(r.extra, extra_bits[r.symbol - 16]);
        }
    }

private:
    struct length_run {
        uint8_t symbol, extra;
    };
    static constexpr uint8_t order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

    std::array<length_run, litlen_symbols + dist_symbols> runs_;  // at most one per length
    size_t run_count_ = 0;
    std::array<uint8_t, 19> length_{};
    std::array<uint16_t, 19> code_{};
    int hlit_, hdist_, hclen_;
    uint64_t bits_;
};

}  // namespace flate
