#include "deflate/block_writer.hpp"

#include <algorithm>
#include <cstring>

namespace flate {

namespace {

constexpr size_t block_tokens = 16384;
constexpr size_t matched_size = 65536;
constexpr size_t stored_chunk = 65535;
// A stored block's BFINAL and BTYPE, padding and LEN and NLEN: at most 5 bytes.
constexpr uint64_t stored_framing = 5;
constexpr int fixed_type = 1, dynamic_type = 2;

// A token's bits in the fixed codes (RFC 1951 3.2.6).
int64_t fixed_bits(token t) {
    switch (t.kind) {
        case token_kind::literal: return t.value < 144 ? 8 : 9;
        case token_kind::zero_series: return 13 * int64_t(t.value);
        default: break;
    }
    symbol l = length_symbol(t.value);
    return (l.index < 280 ? 7 : 8) + l.extra_bits + 5 + distance_symbol(t.distance).extra_bits;
}

// What a block costs beyond its tokens in the fixed codes, at most: BFINAL and BTYPE, the
// end of block, the rounding to whole bytes, and the framing of a chunk it cuts short.
constexpr int64_t coded_overhead = 3 + 7 + 7 + 8 * 5;

uint64_t bytes_of(token t) {
    switch (t.kind) {
        case token_kind::literal: return 1;
        case token_kind::zero_series: return uint64_t(t.value) * max_match;
        default: return t.value;
    }
}

}  // namespace

repeated_block::repeated_block(std::vector<token> unit)
    : unit_(std::move(unit)) {
    histogram h;
    for (token t : unit_) h.count(t), unit_bytes_ += bytes_of(t);
    h.litlen[end_of_block] = 1;
    code_ = block_code::for_histogram(h);
    dynamic_header(code_).write(header_);
    for (token t : unit_) code_.write(unit_bits_, t), block_code::fixed().write(fixed_unit_bits_, t);
}

block_writer::block_writer(bit_writer& out)
    : out_(out), tokens_(block_tokens), matched_(matched_size), stored_(stored_chunk) {}

void block_writer::keep_match(token t, const uint8_t* bytes) {
    std::memcpy(matched_.data() + matched_count_, bytes, t.value);
    matched_count_ += t.value;
    weigh(t);
}

// No token costs more than one bit more in the fixed codes than stored (a literal of 144 or
// more, a match of 3 beyond 4 KiB): once the savings cover one bit for every token still to
// come and the overhead, the fixed codes beat storing, and the block needs no copy.
void block_writer::weigh(token t) {
    uint64_t bytes = bytes_of(t);
    raw_bytes_ += bytes;
    savings_ += int64_t(8 * bytes) - fixed_bits(t);
    may_store_ = savings_ < int64_t(tokens_.size() - token_count_) + coded_overhead;
}

// Coded blocks are counted in whole bytes, as they may end anywhere in their last byte. One
// that cuts a stored chunk short pays for the next chunk's framing; a final one with no
// chunk before it saves a chunk's framing of its own.
bool block_writer::coded_is_cheaper(uint64_t coded_bits, uint64_t raw_bytes, bool final) const {
    uint64_t coded = (coded_bits + 7) / 8 + (stored_count_ > 0 ? stored_framing : 0);
    return coded <= raw_bytes + (final && stored_count_ == 0 ? stored_framing : 0);
}

void block_writer::end_block(bool final) {
    if (token_count_ == 0 && !final) return;
    histogram h;
    for (size_t i = 0; i < token_count_; ++i) h.count(tokens_[i]);
    h.litlen[end_of_block] = 1;
    write_coded(h, final);
    token_count_ = 0, matched_count_ = 0, raw_bytes_ = 0, savings_ = 0, may_store_ = true;
}

// The cheapest of the three ways: the tokens with their own codes, with the fixed ones, or
// their bytes stored.
void block_writer::write_coded(const histogram& h, bool final) {
    block_code own = block_code::for_histogram(h);
    dynamic_header header(own);
    uint64_t own_bits = 3 + header.bits() + own.cost(h), fixed_bits = 3 + block_code::fixed().cost(h);
    if (may_store_ && !coded_is_cheaper(std::min(own_bits, fixed_bits), raw_bytes_, final)) {
        store_tokens();
        if (final) write_stored(true);
        return;
    }
    if (stored_count_ > 0) write_stored(false);
    const block_code& c = own_bits <= fixed_bits ? own : block_code::fixed();
    out_.put(uint32_t(final) | uint32_t(own_bits <= fixed_bits ? dynamic_type : fixed_type) << 1, 3);
    if (own_bits <= fixed_bits) header.write(out_);
    bit_run bits(out_);
    for (size_t i = 0; i < token_count_; ++i) c.write(bits, tokens_[i]);
    c.write_end(bits);
}

void block_writer::write_repeats(const repeated_block& r, uint64_t count, bool final) {
    end_block(false);
    uint64_t own_bits = 3 + r.header_.size() + count * r.unit_bits_.size() + r.code_.litlen_length[end_of_block];
    uint64_t fixed_bits = 3 + count * r.fixed_unit_bits_.size() + block_code::fixed().litlen_length[end_of_block];
    if (!coded_is_cheaper(std::min(own_bits, fixed_bits), count * r.unit_bytes_, final)) {
        const uint8_t* no_matches = nullptr;  // the string is literals and zeros
        for (uint64_t i = 0; i < count; ++i) {
            for (token t : r.unit_) store_token(t, no_matches);
        }
        if (final) write_stored(true);
        return;
    }
    if (stored_count_ > 0) write_stored(false);
    bool own = own_bits <= fixed_bits;
    const block_code& c = own ? r.code_ : block_code::fixed();
    const bit_string& unit = own ? r.unit_bits_ : r.fixed_unit_bits_;
    out_.put(uint32_t(final) | uint32_t(own ? dynamic_type : fixed_type) << 1, 3);
    if (own) r.header_.write_to(out_);
    for (uint64_t i = 0; i < count && !out_.failed(); ++i) unit.write_to(out_);
    c.write_end(out_);
}

// The bytes the tokens stand for, into stored chunks.
void block_writer::store_tokens() {
    const uint8_t* matched = matched_.data();
    for (size_t i = 0; i < token_count_; ++i) store_token(tokens_[i], matched);
}

// Moves `matched` past a match's bytes.
void block_writer::store_token(token t, const uint8_t*& matched) {
    if (t.kind == token_kind::literal) {
        uint8_t b = uint8_t(t.value);
        store_bytes(&b, 1);
    } else if (t.kind == token_kind::match) {
        store_bytes(matched, t.value);
        matched += t.value;
    } else {
        store_zeros(bytes_of(t));
    }
}

// A full chunk is written only when more bytes come, so that the last one can be final.
void block_writer::store_bytes(const uint8_t* p, uint64_t n) {
    while (n > 0) {
        if (stored_count_ == stored_chunk) write_stored(false);
        size_t take = size_t(std::min<uint64_t>(n, stored_chunk - stored_count_));
        std::memcpy(stored_.data() + stored_count_, p, take);
        stored_count_ += take, p += take, n -= take;
    }
}

void block_writer::store_zeros(uint64_t n) {
    while (n > 0) {
        if (stored_count_ == stored_chunk) write_stored(false);
        size_t take = size_t(std::min<uint64_t>(n, stored_chunk - stored_count_));
        std::memset(stored_.data() + stored_count_, 0, take);
        stored_count_ += take, n -= take;
    }
}

void block_writer::write_stored(bool final) {
    out_.put(uint32_t(final), 3);  // BTYPE 0
    out_.align();
    uint32_t len = uint32_t(stored_count_);
    out_.put(len | (~len & 0xffff) << 16, 32);
    out_.put_bytes(stored_.data(), stored_count_);
    stored_count_ = 0;
}

}  // namespace flate
