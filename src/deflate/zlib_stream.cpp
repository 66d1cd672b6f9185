#include "deflate/zlib_stream.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "deflate/adler32.hpp"
#include "deflate/bit_writer.hpp"
#include "deflate/block_writer.hpp"
#include "deflate/match_finder.hpp"
#include "io/memory_sink.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace flate {


namespace {

// Shorter zero runs are left to the matcher, which codes them about as well.
constexpr size_t zero_run_min = 32;
// A shorter run of repeated rows is cheaper as tokens than as a block with its own header.
constexpr uint64_t repeat_block_min = 4096;

// n zero bytes as tokens: a literal unless the byte before is zero too, then matches at
// distance 1, none shorter than 3.
template <class Emit>
void zero_tokens(uint64_t n, bool after_zero, Emit&& emit) {
    if (n > 0 && !after_zero) emit(literal(0)), --n;
    // Matches of 258 while at least 3 bytes would be left, as zero series.
    for (uint64_t series = n >= max_match + min_match ? (n - min_match) / max_match : 0; series > 0;) {
        uint16_t count = uint16_t(std::min<uint64_t>(series, 0xffff));
        emit(token{token_kind::zero_series, count, 1});
        series -= count, n -= uint64_t(count) * max_match;
    }
    while (n >= min_match) {
        uint64_t len = n <= max_match ? n : n - max_match >= min_match ? max_match : n - min_match;
        emit(token{token_kind::zero_match, uint16_t(len), 1});
        n -= len;
    }
    for (; n > 0; --n) emit(literal(0));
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

// Calls f(run) for each of the row's runs of zero_run_min or more zeros, each whole, in
// order. The bytes of the stretches known to be zeros count as zeros without a look: only
// the bytes between them are scanned, a run that reaches a stretch going on through it.
template <class F>
void for_each_zero_run(const uint8_t* row, size_t n, std::span<const stretch> known, F&& f) {
    size_t run = n;  // where the zeros before byte i began; n where byte i - 1 is not zero
    auto close = [&](size_t end) {
        if (run != n && end - run >= zero_run_min) f(span{run, end});
        run = n;
    };
    size_t i = 0;
    for (size_t k = 0;; ++k) {
        const size_t end = k < known.size() ? known[k].begin : n;  // the bytes to scan: i to end
        while (i < end) {
            if (run == n) {
                run = next(row, i, end, true);
                if (run == end) run = n;
                if (run == n) break;
                i = run;
            }
            i = next(row, i, end, false);
            if (i == end) break;  // zeros to the end: the run goes on
            close(i);
        }
        if (k == known.size()) break;
        if (known[k].end > known[k].begin && run == n) run = known[k].begin;
        i = known[k].end;
    }
    close(n);
}

// The bytes of zero stretches that the encoder may read, written into the row. A match (and
// the candidates compared for it) starts on a byte outside every run of zero_run_min zeros,
// so before any stretch it runs into, and covers at most max_match bytes: of a stretch, at
// most the first max_match - 1. A stretch shorter than a run may be parsed, and is written
// whole. And the row's last byte, which tells the next row whether the stream runs on in zeros.
void write_reachable_zeros(uint8_t* row, size_t n, std::span<const stretch> zeros) {
    for (stretch s : zeros) std::memset(row + s.begin, 0, std::min<size_t>(s.end - s.begin, max_match - 1));
    if (!zeros.empty() && zeros.back().end == n && n > zeros.back().begin) row[n - 1] = 0;
}

// A repeated row's tokens.
std::vector<token> repeated_row_tokens(size_t row_size) {
    std::vector<token> row{literal(2)};
    zero_tokens(row_size - 1, false, [&](token t) { row.push_back(t); });
    return row;
}

}  // namespace

class zlib_stream::impl {
public:
    impl(size_t row_size, io::byte_sink& out);
    uint8_t* row_buffer();
    bool add_row(std::span<const stretch> zeros);
    bool add_repeated_row();
    bool finish();

private:
    void encode_row(std::span<const stretch> zeros);
    void end_repeats(bool final);

    size_t row_size_;
    match_finder matcher_;
    uint64_t pos_ = 0;         // where the next row starts
    uint64_t repeats_ = 0;     // repeated rows added but not yet encoded, ending at pos_
    uint64_t stale_from_ = 0;  // the window lacks the bytes of repeated rows from here to pos_
    std::vector<token> repeated_row_;
    repeated_block repeat_block_;
    uint32_t adler_ = 1;
    bit_writer out_;
    block_writer blocks_;
};

zlib_stream::impl::impl(size_t row_size, io::byte_sink& out)
    : row_size_(row_size),
      matcher_(row_size),
      repeated_row_(repeated_row_tokens(row_size)),
      repeat_block_(repeated_row_),
      out_(out),
      blocks_(out_) {
    out_.put(0x78, 8);  // deflate with a 32 KiB window
    out_.put(0x9c, 8);  // the default level; the check bits make 0x789c a multiple of 31
}

uint8_t* zlib_stream::impl::row_buffer() {
    uint8_t* row = matcher_.row_at(pos_, stale_from_);
    stale_from_ = pos_;
    return row;
}

bool zlib_stream::impl::add_row(std::span<const stretch> zeros) {
    if (out_.failed()) return false;
    row_buffer();
    if (repeats_ > 0) end_repeats(false);
    encode_row(zeros);
    return !out_.failed();
}

bool zlib_stream::impl::add_repeated_row() {
    ++repeats_;
    pos_ += row_size_;
    return !out_.failed();
}

bool zlib_stream::impl::finish() {
    if (repeats_ > 0) {
        end_repeats(true);
    } else {
        blocks_.finish();
    }
    out_.align();
    for (int shift = 24; shift >= 0; shift -= 8) out_.put(adler_ >> shift & 0xff, 8);
    out_.flush();
    return !out_.failed();
}

// Long zero runs go out as distance-1 matches and the bytes between them through the
// matcher; the checksum follows the scan, zero runs in closed form.
void zlib_stream::impl::encode_row(std::span<const stretch> known_zeros) {
    uint64_t start = pos_, row_end = start + row_size_;
    uint8_t* row = matcher_.at(start);
    write_reachable_zeros(row, row_size_, known_zeros);
    uint64_t done = start;  // the tokens cover the row up to here
    size_t scan = 0;        // and the checksum up to here
    // The bytes before a run of zeros, then the run; the row's last bytes as the bytes before
    // an empty run at its end.
    auto bytes_and_zeros = [&](span zeros) {
        adler_ = adler32(adler_, row + scan, zeros.begin - scan);
        adler_ = adler32_of_zeros(adler_, zeros.end - zeros.begin);
        if (done < start + zeros.begin) done = matcher_.parse(done, start + zeros.begin, row_end, blocks_);
        if (done < start + zeros.end) {
            zero_tokens(start + zeros.end - done, done > 0 && *matcher_.at(done - 1) == 0, [&](token t) { blocks_.push(t); });
            done = start + zeros.end;
        }
        scan = zeros.end;
    };
    for_each_zero_run(row, row_size_, known_zeros, bytes_and_zeros);
    bytes_and_zeros({row_size_, row_size_});
    pos_ = row_end;
    stale_from_ = pos_;
}

// The run of repeated rows before pos_: a block of its own, every row the same bits, or
// each row's tokens among the others when the run is short.
void zlib_stream::impl::end_repeats(bool final) {
    for (uint64_t i = 0; i < repeats_; ++i) {
        uint32_t a = ((adler_ & 0xffff) + 2) % adler_base, b = ((adler_ >> 16) + a) % adler_base;
        adler_ = adler32_of_zeros(b << 16 | a, row_size_ - 1);
    }
    if (repeats_ > (repeat_block_min - 1) / row_size_) {
        blocks_.write_repeats(repeat_block_, repeats_, final);
    } else {
        for (uint64_t i = 0; i < repeats_; ++i) {
            for (token t : repeated_row_) blocks_.push(t);
        }
        if (final) blocks_.finish();
    }
    repeats_ = 0;
}

zlib_stream::zlib_stream(size_t row_size, io::byte_sink& out) : impl_(std::make_unique<impl>(row_size, out)) {}
zlib_stream::~zlib_stream() = default;
uint8_t* zlib_stream::row_buffer() { return impl_->row_buffer(); }
bool zlib_stream::add_row(std::span<const stretch> zeros) { return impl_->add_row(zeros); }
bool zlib_stream::add_repeated_row() { return impl_->add_repeated_row(); }
bool zlib_stream::finish() { return impl_->finish(); }

std::vector<uint8_t> compressed(std::string_view bytes) {
    io::memory_sink sink;
    zlib_stream z(bytes.size(), sink);
    std::memcpy(z.row_buffer(), bytes.data(), bytes.size());
    z.add_row({});
    z.finish();
    return std::move(sink.bytes);
}

}  // namespace flate
