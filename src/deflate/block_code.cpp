/*
 * Works out the Huffman codes of deflate blocks, fixed or fitted to a histogram, and their cost in
 * bits. Code lengths come first, and the canonical codes follow from them. dynamic_header packs a
 * fitted code's lengths into runs and gives the run symbols a Huffman code of their own.
 */
#include "deflate/block_code.hpp"

#include <algorithm>

#include "deflate/huffman.hpp"

namespace flate {

namespace {

block_code make_fixed() {
    // The lengths of all 288 symbols: 286 and 287 are never sent, but their codes come before
    // the 9-bit ones.
    std::array<uint8_t, 288> lengths;
    for (size_t s = 0; s < lengths.size(); ++s) lengths[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
    std::array<uint16_t, 288> codes;
    huffman::canonical_codes(lengths, codes);
    block_code c;
    std::copy_n(lengths.begin(), litlen_symbols, c.litlen_length.begin());
    std::copy_n(codes.begin(), litlen_symbols, c.litlen.begin());
    // All distance codes have 5 bits: 30 and 31, the last, change no other.
    c.dist_length.fill(5);
    huffman::canonical_codes(c.dist_length, c.dist);
    return c;
}

}  // namespace

const block_code& block_code::fixed() {
    static const block_code c = make_fixed();
    return c;
}

// The end of block has to be counted in h, since dynamic_header relies on its having a length.
block_code block_code::for_histogram(const histogram& h) {
    block_code c;
    huffman::code_lengths(h.litlen, max_code_bits, c.litlen_length);
    huffman::code_lengths(h.dist, max_code_bits, c.dist_length);
    huffman::canonical_codes(c.litlen_length, c.litlen);
    huffman::canonical_codes(c.dist_length, c.dist);
    return c;
}

uint64_t block_code::cost(const histogram& h) const {
    uint64_t bits = 0;
    for (size_t s = 0; s < litlen_symbols; ++s) bits += uint64_t(h.litlen[s]) * litlen_length[s];
    // Symbols from 257 on are match lengths, with extra bits after their code: one used 3 times,
    // with a 7-bit code and 2 extra bits, costs 21 + 6 = 27.
    for (size_t s = 257; s < litlen_symbols; ++s) bits += uint64_t(h.litlen[s]) * length_extra[s - 257];
    for (size_t s = 0; s < dist_symbols; ++s) bits += uint64_t(h.dist[s]) * (dist_length[s] + distance_extra[s]);
    return bits;
}

dynamic_header::dynamic_header(const block_code& c) {
    hlit_ = litlen_symbols, hdist_ = dist_symbols;
    while (c.litlen_length[size_t(hlit_ - 1)] == 0) --hlit_;  // never below 257: the end of block is coded
    while (hdist_ > 1 && c.dist_length[size_t(hdist_ - 1)] == 0) --hdist_;
    // Both sets of lengths form one sequence, as deflate lets a run go on from the first into the
    // second.
    std::array<uint8_t, litlen_symbols + dist_symbols> all;
    std::copy_n(c.litlen_length.begin(), hlit_, all.begin());
    std::copy_n(c.dist_length.begin(), hdist_, all.begin() + hlit_);
    auto add = [&](uint8_t symbol, size_t extra) { runs_[run_count_++] = {symbol, uint8_t(extra)}; };
    const size_t n = size_t(hlit_ + hdist_);
    for (size_t i = 0; i < n;) {
        uint8_t v = all[i];
        size_t run = 1;
        while (i + run < n && all[i + run] == v) ++run;
        i += run;
        if (v == 0) {
            // 140 zeros become one 18 for 138 of them (extra 127) and two plain zeros.
            for (; run >= 11; run -= std::min<size_t>(run, 138)) add(18, std::min<size_t>(run, 138) - 11);
            if (run >= 3) add(17, run - 3), run = 0;
        } else {
            // Symbol 16 repeats the length before it, so the first goes out plainly: eight 5s
            // become a 5, a 16 for six more (extra 3) and a last 5.
            add(v, 0), --run;
            for (; run >= 3; run -= std::min<size_t>(run, 6)) add(16, std::min<size_t>(run, 6) - 3);
        }
        for (; run > 0; --run) add(v, 0);
    }
    std::array<uint32_t, 19> freq{};
    for (size_t i = 0; i < run_count_; ++i) ++freq[runs_[i].symbol];
    huffman::code_lengths(freq, max_length_code_bits, length_);
    huffman::canonical_codes(length_, code_);
    hclen_ = 19;
    while (hclen_ > 4 && length_[order[hclen_ - 1]] == 0) --hclen_;
    static constexpr int extra_bits[3] = {2, 3, 7};
    // The three counts take 14 bits and each length sent takes 3: with hclen_ at 12 that is 50,
    // before the runs are added.
    bits_ = 5 + 5 + 4 + 3 * uint64_t(hclen_);
    for (size_t i = 0; i < run_count_; ++i) {
        uint8_t s = runs_[i].symbol;
        bits_ += length_[s] + (s >= 16 ? extra_bits[s - 16] : 0);
    }
}

}  // namespace flate
