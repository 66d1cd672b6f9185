// Tokens in, deflate blocks out (RFC 1951): each block priced as stored, with the fixed codes
// and with its own codes, and written the cheapest way.
//
// Contract
// - Tokens come one at a time; every 16K of them become one block. A run of repeated strings
//   (see repeated_block) is a block of its own.
// - The bytes of matches are copied aside for as long as storing the block could still be
//   cheapest, which a block of long matches soon rules out; a block whose copy would pass
//   64 KiB ends there.
// - Stored bytes gather into chunks of up to 65,535 bytes, each one stored block, so that a
//   run of stored blocks costs 5 bytes per 65,535. A coded block is chosen only where it is
//   no larger than its bytes, and smaller by 5 where it would cut a chunk short; the final
//   block, with no chunk before it, may take the 5 bytes its own chunk would.
// - So the blocks of N bytes take at most N + 5 * max(1, ceil(N / 65,535)) bytes, counted in
//   whole bytes from wherever the first of them starts.
// - Memory: about 220 KiB, allocated at construction; writing allocates nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "deflate/bit_writer.hpp"
#include "deflate/block_code.hpp"
#include "deflate/deflate_tokens.hpp"

namespace flate {

// A token string, such as a row that repeats the row above, coded once for being written
// many times in a block of its own. Its tokens are literals and zeros only.
class repeated_block {
public:
    explicit repeated_block(std::vector<token> unit);

private:
    friend class block_writer;
    std::vector<token> unit_;
    uint64_t unit_bytes_ = 0;
    block_code code_;
    bit_string header_, unit_bits_, fixed_unit_bits_;
};

class block_writer {
public:
    explicit block_writer(bit_writer& out);

    // A literal or zeros.
    void push(token t) {
        if (token_count_ == tokens_.size()) end_block(false);
        tokens_[token_count_++] = t;
        if (may_store_) weigh(t);
    }
    // A match of `length` at `distance`, whose bytes are at `bytes`.
    void push_match(uint32_t length, uint32_t distance, const uint8_t* bytes) {
        if (token_count_ == tokens_.size() || (may_store_ && matched_count_ + length > matched_.size())) end_block(false);
        token t{token_kind::match, uint16_t(length), uint16_t(distance)};
        tokens_[token_count_++] = t;
        if (may_store_) keep_match(t, bytes);
    }
    // The tokens so far as one block, then `count` times the string as one more.
    void write_repeats(const repeated_block& r, uint64_t count, bool final);
    // The tokens so far as the final block.
    void finish() { end_block(true); }

private:
    void weigh(token t);
    void keep_match(token t, const uint8_t* bytes);
    void end_block(bool final);
    void write_coded(const histogram& h, bool final);
    bool coded_is_cheaper(uint64_t coded_bits, uint64_t raw_bytes, bool final) const;
    void store_tokens();
    void store_token(token t, const uint8_t*& matched);
    void store_bytes(const uint8_t* p, uint64_t n);
    void store_zeros(uint64_t n);
    void write_stored(bool final);

    bit_writer& out_;
    std::vector<token> tokens_;
    size_t token_count_ = 0;
    // While storing may yet be cheapest: the bytes the tokens stand for, and their bits
    // stored less their bits in the fixed codes.
    bool may_store_ = true;
    uint64_t raw_bytes_ = 0;
    int64_t savings_ = 0;
    std::vector<uint8_t> matched_;   // the bytes of their matches but zero runs, in order
    size_t matched_count_ = 0;
    std::vector<uint8_t> stored_;    // the bytes of the stored chunk not yet written
    size_t stored_count_ = 0;
};

}  // namespace flate
