#include "png/deflate.hpp"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "png/huffman.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace png {

namespace {

constexpr uint64_t window_size = 32768;
constexpr uint32_t min_match = 3, max_match = 258;
// Shorter zero runs are left to the matcher, which codes them about as well.
constexpr size_t zero_run_min = 32;
// zlib level 6: the chain walked for a match, a quarter of it once a match of good_length is
// in hand, no lazy search after a match of max_lazy, and no more search after nice_length.
constexpr int max_chain = 128, good_length = 8, max_lazy = 16, nice_length = 128;
// Half the candidates a sheet's searches walk begin with three zeros, in the short gaps
// between ink; a far match there is hardly longer than a near one and costs more to code.
constexpr int zeros_chain = 4;
// Of a match longer than long_match only the first and last match_ends positions are hashed:
// a later match seldom starts inside one, and hashing the rest took a quarter of the time.
constexpr uint32_t long_match = 64, match_ends = 4;
// A match of 3 further back than this costs more than three literals.
constexpr uint64_t too_far = 4096;
constexpr int hash_bits = 15;
// An empty hash head: every position is more than a window past it.
constexpr uint64_t nowhere = uint64_t(0) - (window_size + 1);
constexpr size_t block_tokens = 16384;
constexpr size_t output_buffer = 16384;
// Scans read whole 64-byte blocks, and hashing reads a byte past the row.
constexpr size_t padding = 64;
constexpr uint32_t adler_base = 65521;
constexpr int litlen_symbols = 286, dist_symbols = 30, end_of_block = 256;

// Bits gathered least significant first, then written out whole bytes at a time.
class bit_writer {
public:
    explicit bit_writer(byte_sink& out) : out_(out), buffer_(output_buffer + 8) {}

    // count <= 32; bits has no bits set above count.
    void put(uint32_t bits, int count) {
        bits_ |= uint64_t(bits) << count_;
        count_ += count;
        if (count_ >= 32) {
            uint8_t* p = buffer_.data() + used_;
            p[0] = uint8_t(bits_), p[1] = uint8_t(bits_ >> 8), p[2] = uint8_t(bits_ >> 16), p[3] = uint8_t(bits_ >> 24);
            used_ += 4, bits_ >>= 32, count_ -= 32;
            if (used_ >= output_buffer) flush();
        }
    }
    // Pads with zero bits to a byte boundary.
    void align() { put(0, (8 - count_ % 8) % 8); }
    // Hands every whole byte to the sink; after align(), that is every bit.
    void flush() {
        for (; count_ >= 8; count_ -= 8, bits_ >>= 8) buffer_[used_++] = uint8_t(bits_);
        if (!failed_ && used_ > 0 && !out_.write(buffer_.data(), used_)) failed_ = true;
        used_ = 0;
    }
    bool failed() const { return failed_; }

private:
    byte_sink& out_;
    std::vector<uint8_t> buffer_;
    size_t used_ = 0;
    uint64_t bits_ = 0;
    int count_ = 0;
    bool failed_ = false;
};

// Bits kept to be written again and again: a repeated row's code.
class bit_string {
public:
    void put(uint32_t bits, int count) {
        bits_ |= uint64_t(bits) << count_;
        count_ += count;
        if (count_ >= 32) words_.push_back(uint32_t(bits_)), bits_ >>= 32, count_ -= 32;
    }
    void write_to(bit_writer& out) const {
        for (uint32_t w : words_) out.put(w, 32);
        out.put(uint32_t(bits_), count_);
    }

private:
    std::vector<uint32_t> words_;
    uint64_t bits_ = 0;
    int count_ = 0;
};

struct token {
    uint16_t length;    // the literal byte when distance is 0, the count in a zero series
    uint16_t distance;  // 1 to 32768, or zero_series
};

// A token for `length` matches of 258 at distance 1 in a row: half of a sheet's matches.
constexpr uint16_t zero_series = 0xffff;

struct symbol {
    uint16_t index;
    uint8_t extra_bits;
    uint16_t extra;
};

// RFC 1951 3.2.5: lengths 3 to 10 have a symbol each; each later group of four symbols
// covers twice the span of the group before, and 258 has a symbol of its own.
symbol length_symbol(uint32_t length) {
    uint32_t x = length - 3;
    if (length == max_match) return {285, 0, 0};
    if (x < 8) return {uint16_t(257 + x), 0, 0};
    int top = std::bit_width(x) - 1, extra = top - 2;
    return {uint16_t(257 + 4 * (top - 1) + (x >> extra & 3)), uint8_t(extra), uint16_t(x & ((1u << extra) - 1))};
}

// Distances the same way, in pairs of symbols from distance 5 on.
symbol distance_symbol(uint32_t distance) {
    uint32_t x = distance - 1;
    if (x < 4) return {uint16_t(x), 0, 0};
    int top = std::bit_width(x) - 1, extra = top - 1;
    return {uint16_t(2 * top + (x >> extra & 1)), uint8_t(extra), uint16_t(x & ((1u << extra) - 1))};
}

struct histogram {
    std::array<uint32_t, litlen_symbols> litlen{};
    std::array<uint32_t, dist_symbols> dist{};

    void count(token t) {
        if (t.distance == 0) {
            ++litlen[t.length];
        } else if (t.distance == zero_series) {
            litlen[285] += t.length;
            dist[0] += t.length;
        } else {
            ++litlen[length_symbol(t.length).index];
            ++dist[distance_symbol(t.distance).index];
        }
    }
};

struct block_code {
    std::array<uint8_t, litlen_symbols> litlen_length;
    std::array<uint16_t, litlen_symbols> litlen;
    std::array<uint8_t, dist_symbols> dist_length;
    std::array<uint16_t, dist_symbols> dist;

    template <class Bits>
    void write(Bits& out, token t) const {
        if (t.distance == 0) return out.put(litlen[t.length], litlen_length[t.length]);
        if (t.distance == zero_series) return write_zero_series(out, t.length);
        symbol l = length_symbol(t.length), d = distance_symbol(t.distance);
        out.put(litlen[l.index] | uint32_t(l.extra) << litlen_length[l.index], litlen_length[l.index] + l.extra_bits);
        out.put(dist[d.index] | uint32_t(d.extra) << dist_length[d.index], dist_length[d.index] + d.extra_bits);
    }
    // As many matches as fit go out in one piece.
    template <class Bits>
    void write_zero_series(Bits& out, int count) const {
        int bits = litlen_length[285] + dist_length[0], per_put = 32 / bits;
        uint32_t one = litlen[285] | uint32_t(dist[0]) << litlen_length[285], many = 0;
        for (int i = 0; i < per_put; ++i) many |= one << (i * bits);
        for (; count >= per_put; count -= per_put) out.put(many, per_put * bits);
        for (; count > 0; --count) out.put(one, bits);
    }
    template <class Bits>
    void write_end(Bits& out) const {
        out.put(litlen[end_of_block], litlen_length[end_of_block]);
    }
};

// The code lengths of both codes, run-length coded (RFC 1951 3.2.7): symbol 16 repeats the
// previous length 3 to 6 times, 17 and 18 give 3 to 10 and 11 to 138 zeros.
struct length_run {
    uint8_t symbol, extra;
};

// At most one entry per length.
using length_runs = std::array<length_run, litlen_symbols + dist_symbols>;

// Returns the number of entries written.
size_t run_length_code(const uint8_t* lengths, size_t n, length_runs& out) {
    size_t count = 0;
    auto add = [&](uint8_t symbol, size_t extra) { out[count++] = {symbol, uint8_t(extra)}; };
    for (size_t i = 0; i < n;) {
        uint8_t v = lengths[i];
        size_t run = 1;
        while (i + run < n && lengths[i + run] == v) ++run;
        i += run;
        if (v == 0) {
            for (; run >= 11; run -= std::min<size_t>(run, 138)) add(18, std::min<size_t>(run, 138) - 11);
            if (run >= 3) add(17, run - 3), run = 0;
        } else {
            add(v, 0), --run;
            for (; run >= 3; run -= std::min<size_t>(run, 6)) add(16, std::min<size_t>(run, 6) - 3);
        }
        for (; run > 0; --run) add(v, 0);
    }
    return count;
}

// Builds the block's codes from its histogram (which counts the end of block) and writes
// the dynamic block header with them, BFINAL aside.
template <class Bits>
void write_dynamic_header(Bits& out, const histogram& h, block_code& c) {
    huffman::code_lengths(h.litlen, 15, c.litlen_length);
    huffman::code_lengths(h.dist, 15, c.dist_length);
    huffman::canonical_codes(c.litlen_length, c.litlen);
    huffman::canonical_codes(c.dist_length, c.dist);
    int hlit = litlen_symbols, hdist = dist_symbols;
    while (c.litlen_length[size_t(hlit - 1)] == 0) --hlit;  // never below 257: the end of block is coded
    while (hdist > 1 && c.dist_length[size_t(hdist - 1)] == 0) --hdist;
    std::array<uint8_t, litlen_symbols + dist_symbols> all;
    std::copy_n(c.litlen_length.begin(), hlit, all.begin());
    std::copy_n(c.dist_length.begin(), hdist, all.begin() + hlit);
    length_runs runs;
    size_t run_count = run_length_code(all.data(), size_t(hlit + hdist), runs);
    std::array<uint32_t, 19> freq{};
    for (size_t i = 0; i < run_count; ++i) ++freq[runs[i].symbol];
    std::array<uint8_t, 19> length;
    std::array<uint16_t, 19> code;
    huffman::code_lengths(freq, 7, length);
    huffman::canonical_codes(length, code);
    static constexpr uint8_t order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    int hclen = 19;
    while (hclen > 4 && length[order[hclen - 1]] == 0) --hclen;
    out.put(2, 2);  // dynamic codes
    out.put(uint32_t(hlit - 257), 5);
    out.put(uint32_t(hdist - 1), 5);
    out.put(uint32_t(hclen - 4), 4);
    for (int i = 0; i < hclen; ++i) out.put(length[order[i]], 3);
    static constexpr int extra_bits[3] = {2, 3, 7};
    for (size_t i = 0; i < run_count; ++i) {
        length_run r = runs[i];
        out.put(code[r.symbol], length[r.symbol]);
        if (r.symbol >= 16) out.put(r.extra, extra_bits[r.symbol - 16]);
    }
}

// n zero bytes as tokens: a literal unless the byte before is zero too, then matches at
// distance 1, none shorter than 3.
template <class Emit>
void zero_tokens(uint64_t n, bool after_zero, Emit&& emit) {
    if (n > 0 && !after_zero) emit(token{0, 0}), --n;
    // Matches of 258 while at least 3 bytes would be left, as zero series.
    for (uint64_t series = n >= max_match + min_match ? (n - min_match) / max_match : 0; series > 0;) {
        uint16_t count = uint16_t(std::min<uint64_t>(series, 0xffff));
        emit(token{count, zero_series});
        series -= count, n -= uint64_t(count) * max_match;
    }
    while (n >= min_match) {
        uint64_t len = n <= max_match ? n : n - max_match >= min_match ? max_match : n - min_match;
        emit(token{uint16_t(len), 1});
        n -= len;
    }
    for (; n > 0; --n) emit(token{0, 0});
}

uint32_t adler_of_zeros(uint32_t adler, uint64_t n) {
    uint64_t a = adler & 0xffff, b = adler >> 16;
    return uint32_t((b + n % adler_base * a) % adler_base) << 16 | uint32_t(a);
}

#if defined(__SSE2__)
// Bit i set where p[i] is zero.
inline uint64_t zero_mask(const uint8_t* p) {
    __m128i zero = _mm_setzero_si128();
    uint64_t m = 0;
    for (int k = 0; k < 4; ++k) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
        m |= uint64_t(uint16_t(_mm_movemask_epi8(_mm_cmpeq_epi8(v, zero)))) << (16 * k);
    }
    return m;
}

// Whether the 64 bytes at p are all zero, with fewer instructions than zero_mask.
inline bool all_zero(const uint8_t* p) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    for (int k = 1; k < 4; ++k) v = _mm_or_si128(v, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k)));
    return _mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())) == 0xffff;
}
#else
inline uint64_t zero_mask(const uint8_t* p) {
    uint64_t m = 0;
    for (int k = 0; k < 64; ++k) m |= uint64_t(p[k] == 0) << k;
    return m;
}

inline bool all_zero(const uint8_t* p) { return zero_mask(p) == ~uint64_t(0); }
#endif

// The first i in [from, n) where row[i] is zero (or, with zero false, is not), else n.
// Reads up to 63 bytes past row[n - 1].
size_t next(const uint8_t* row, size_t from, size_t n, bool zero) {
    for (size_t i = from; i < n; i += 64) {
        if (!zero && n - i >= 64 && all_zero(row + i)) continue;  // most of a sheet's rows
        uint64_t m = zero ? zero_mask(row + i) : ~zero_mask(row + i);
        if (n - i < 64) m &= (uint64_t(1) << (n - i)) - 1;
        if (m != 0) return i + size_t(std::countr_zero(m));
    }
    return n;
}

struct span {
    size_t begin, end;
};

// The first run of zero_run_min or more zeros from `from` on; {n, n} when there is none.
span next_zero_run(const uint8_t* row, size_t from, size_t n) {
    for (size_t i = from; i < n;) {
        size_t z = next(row, i, n, true);
        if (z == n) break;
        i = next(row, z, n, false);
        if (i - z >= zero_run_min) return {z, i};
    }
    return {n, n};
}

uint32_t load32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

uint64_t load64(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

uint32_t common_length(const uint8_t* a, const uint8_t* b, uint32_t limit) {
    uint32_t n = 0;
    for (; n + 8 <= limit; n += 8) {
        uint64_t x = load64(a + n) ^ load64(b + n);
        if (x != 0) return n + uint32_t(std::endian::native == std::endian::little ? std::countr_zero(x) : std::countl_zero(x)) / 8;
    }
    while (n < limit && a[n] == b[n]) ++n;
    return n;
}

}  // namespace

class zlib_encoder::impl {
public:
    impl(size_t row_size, byte_sink& out);
    uint8_t* row_buffer();
    bool add_row();
    bool add_repeated_row();
    bool finish();

private:
    struct match {
        uint32_t length = 0, distance = 0;
    };

    uint8_t* at(uint64_t pos) { return window_.data() + (pos - base_); }
    void restore_repeated_rows();
    void encode_row();
    uint64_t encode_ink(uint64_t p, uint64_t segment_end);
    match find(uint64_t p, int chain, uint32_t longer_than);
    void hash_until(uint64_t end);
    void push(token t) {
        if (token_count_ == tokens_.size()) write_tokens(false);
        tokens_[token_count_++] = t;
    }
    void end_repeats(bool final);
    void write_tokens(bool final);

    size_t row_size_;
    std::vector<uint8_t> window_;  // stream bytes from base_ on
    uint64_t base_ = 0, pos_ = 0;  // pos_: where the next row starts
    uint64_t row_end_ = 0;         // the end of the row being encoded
    std::vector<uint64_t> head_;   // per hash: the latest position hashed
    std::vector<uint16_t> link_;   // per position mod 32 KiB: how far back the previous one of its hash is, 0 for none
    uint64_t hashed_ = 0;          // positions before this are hashed or skipped
    std::vector<token> tokens_;
    size_t token_count_ = 0;
    uint64_t repeats_ = 0;      // repeated rows added but not yet encoded, ending at pos_
    uint64_t stale_from_ = 0;   // the window lacks the bytes of repeated rows from here to pos_
    bit_string repeat_header_, repeat_row_;
    block_code repeat_code_;
    uint32_t adler_ = 1;
    bit_writer out_;
};

zlib_encoder::impl::impl(size_t row_size, byte_sink& out)
    : row_size_(row_size),
      window_(window_size + std::max<uint64_t>(3 * window_size, row_size) + padding),
      head_(size_t(1) << hash_bits, nowhere),
      link_(window_size),
      tokens_(block_tokens),
      out_(out) {
    if (row_size == 0) throw std::invalid_argument("zlib_encoder: rows need at least their filter type byte");
    out_.put(0x78, 8);  // deflate with a 32 KiB window
    out_.put(0x9c, 8);  // the default level; the check bits make 0x789c a multiple of 31
    // A repeated row's one code: the row's own tokens and an end of block.
    std::vector<token> row;
    row.push_back({2, 0});
    zero_tokens(row_size - 1, false, [&](token t) { row.push_back(t); });
    histogram h;
    for (token t : row) h.count(t);
    h.litlen[end_of_block] = 1;
    write_dynamic_header(repeat_header_, h, repeat_code_);
    for (token t : row) repeat_code_.write(repeat_row_, t);
}

uint8_t* zlib_encoder::impl::row_buffer() {
    if (stale_from_ < pos_) restore_repeated_rows();
    if (pos_ + row_size_ + padding > base_ + window_.size()) {
        // Keep the last 32 KiB; pos_ is beyond it, or the row would have fitted.
        uint64_t keep = pos_ - window_size;
        std::memmove(window_.data(), at(keep), window_size);
        base_ = keep;
    }
    return at(pos_);
}

// Writes back the last 32 KiB of a run of repeated rows, moving the bytes before the run
// that are still within reach to the front.
void zlib_encoder::impl::restore_repeated_rows() {
    uint64_t keep = std::max(base_, pos_ > window_size ? pos_ - window_size : 0);
    if (stale_from_ > keep) std::memmove(window_.data(), at(keep), stale_from_ - keep);
    base_ = keep;
    uint64_t from = std::max(stale_from_, keep);
    std::memset(at(from), 0, pos_ - from);
    uint64_t skipped = (from - stale_from_ + row_size_ - 1) / row_size_;
    for (uint64_t row = stale_from_ + skipped * row_size_; row < pos_; row += row_size_) *at(row) = 2;
    stale_from_ = pos_;
}

bool zlib_encoder::impl::add_row() {
    if (out_.failed()) return false;
    row_buffer();
    if (repeats_ > 0) end_repeats(false);
    encode_row();
    return !out_.failed();
}

bool zlib_encoder::impl::add_repeated_row() {
    ++repeats_;
    pos_ += row_size_;
    return !out_.failed();
}

bool zlib_encoder::impl::finish() {
    if (repeats_ > 0) {
        end_repeats(true);
    } else {
        write_tokens(true);
    }
    out_.align();
    for (int shift = 24; shift >= 0; shift -= 8) out_.put(adler_ >> shift & 0xff, 8);
    out_.flush();
    return !out_.failed();
}

// Long zero runs go out as distance-1 matches and the bytes between them through the
// matcher; the checksum follows the scan, zero runs in closed form.
void zlib_encoder::impl::encode_row() {
    uint64_t start = pos_;
    row_end_ = start + row_size_;
    const uint8_t* row = at(start);
    uint64_t done = start;  // the tokens cover the row up to here
    for (size_t scan = 0; scan < row_size_;) {
        span zeros = next_zero_run(row, scan, row_size_);
        adler_ = uint32_t(adler32_z(adler_, row + scan, zeros.begin - scan));
        adler_ = adler_of_zeros(adler_, zeros.end - zeros.begin);
        if (done < start + zeros.begin) done = encode_ink(done, start + zeros.begin);
        if (done < start + zeros.end) {
            zero_tokens(start + zeros.end - done, done > 0 && *at(done - 1) == 0, [&](token t) { push(t); });
            done = start + zeros.end;
        }
        scan = zeros.end;
    }
    pos_ = row_end_;
    stale_from_ = pos_;
}

// zlib's lazy matching over [p, segment_end), with matches free to run on to the row's end.
// Returns where the last token ends.
uint64_t zlib_encoder::impl::encode_ink(uint64_t p, uint64_t segment_end) {
    hashed_ = std::max(hashed_, p);
    match current = find(p, max_chain, min_match - 1);
    for (;;) {
        if (current.length < min_match) {
            push({*at(p), 0});
            ++p;
        } else {
            if (current.length < max_lazy && p + 1 < segment_end) {
                match later = find(p + 1, current.length >= good_length ? max_chain / 4 : max_chain, current.length);
                if (later.length > current.length) {
                    push({*at(p), 0});
                    ++p;
                    current = later;
                    continue;
                }
            }
            push({uint16_t(current.length), uint16_t(current.distance)});
            if (current.length > long_match) {
                hash_until(std::min(p + match_ends, segment_end));
                hashed_ = std::max(hashed_, std::min(p + current.length - match_ends, segment_end));
            }
            hash_until(std::min(p + current.length, segment_end));
            p += current.length;
        }
        if (p >= segment_end) return p;
        current = find(p, max_chain, min_match - 1);
    }
}

// The longest match at p longer than longer_than, or length 0.
zlib_encoder::impl::match zlib_encoder::impl::find(uint64_t p, int chain, uint32_t longer_than) {
    if (row_end_ - p < min_match) return {};
    hash_until(p + 1);
    uint32_t limit = uint32_t(std::min<uint64_t>(max_match, row_end_ - p)), best = longer_than;
    if (best >= limit) return {};
    const uint8_t* here = at(p);
    if (here[0] == 0 && here[1] == 0 && here[2] == 0) chain = std::min(chain, zeros_chain);
    match found;
    for (uint64_t candidate = p; chain > 0; --chain) {
        uint16_t back = link_[candidate & (window_size - 1)];
        if (back == 0) break;
        candidate -= back;
        if (p - candidate > window_size) break;
        const uint8_t* there = at(candidate);
        if (there[best] != here[best] || there[0] != here[0] || there[1] != here[1]) continue;
        uint32_t len = common_length(there, here, limit);
        if (len <= best) continue;
        best = len;
        found = {len, uint32_t(p - candidate)};
        if (len >= nice_length || len == limit) break;
    }
    if (found.length == min_match && found.distance > too_far) return {};
    return found;
}

// Enters the positions from hashed_ to end into the hash chains, but none whose three bytes
// would run past the row.
void zlib_encoder::impl::hash_until(uint64_t end) {
    end = std::min(end, row_end_ - std::min<uint64_t>(row_end_, min_match - 1));
    for (; hashed_ < end; ++hashed_) {
        uint32_t h = (load32(at(hashed_)) & 0xffffff) * 2654435761u >> (32 - hash_bits);
        uint64_t back = hashed_ - head_[h];
        link_[hashed_ & (window_size - 1)] = back <= window_size ? uint16_t(back) : 0;
        head_[h] = hashed_;
    }
}

// The run of repeated rows before pos_ as one block of its own, every row the same bits.
void zlib_encoder::impl::end_repeats(bool final) {
    for (uint64_t i = 0; i < repeats_; ++i) {
        uint32_t a = ((adler_ & 0xffff) + 2) % adler_base, b = ((adler_ >> 16) + a) % adler_base;
        adler_ = adler_of_zeros(b << 16 | a, row_size_ - 1);
    }
    if (token_count_ > 0) write_tokens(false);
    out_.put(final, 1);
    repeat_header_.write_to(out_);
    for (uint64_t i = 0; i < repeats_ && !out_.failed(); ++i) repeat_row_.write_to(out_);
    repeat_code_.write_end(out_);
    repeats_ = 0;
}

void zlib_encoder::impl::write_tokens(bool final) {
    histogram h;
    for (size_t i = 0; i < token_count_; ++i) h.count(tokens_[i]);
    h.litlen[end_of_block] = 1;
    block_code c;
    out_.put(final, 1);
    write_dynamic_header(out_, h, c);
    for (size_t i = 0; i < token_count_; ++i) c.write(out_, tokens_[i]);
    c.write_end(out_);
    token_count_ = 0;
}

zlib_encoder::zlib_encoder(size_t row_size, byte_sink& out) : impl_(std::make_unique<impl>(row_size, out)) {}
zlib_encoder::~zlib_encoder() = default;
uint8_t* zlib_encoder::row_buffer() { return impl_->row_buffer(); }
bool zlib_encoder::add_row() { return impl_->add_row(); }
bool zlib_encoder::add_repeated_row() { return impl_->add_repeated_row(); }
bool zlib_encoder::finish() { return impl_->finish(); }

}  // namespace png
