// The window of the stream's last 32 KiB and the rows to come, and a lazy hash-chain matcher
// over it with zlib level 6's limits (chains of 128, lazy matching below 16, good enough at
// 128), but only 4 candidates for a search that starts on three zeros.
//
// Positions count the stream's bytes from its start. The hash heads hold positions (their
// low 32 bits, kept apart by moving up every 2 GiB the heads more than a window old) and the
// chains distances, so that the window slides without rewriting them.
//
// LIMITATIONS
// - Matches never run past the end of the row being parsed, and the last two bytes of a row
//   are never hashed; bytes the parser is not given (zero runs, repeated rows) are never
//   hashed either, so a match that starts in them is only found at distance 1.
// - Of a match longer than 64 bytes only the first and last 4 positions are hashed (0.6%
//   larger sheets, a quarter less time). So content that repeats with a period across rows,
//   each row at another phase, compresses up to 4 times worse than with zlib level 6: its
//   phases are missing from the chains. Hashing every 8th position of such matches as well
//   brings that down to 1.8 times, for a tenth more time on the sheets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "deflate/block_writer.hpp"

namespace flate {

class match_finder {
public:
    // Throws std::bad_alloc for a row size the window's size cannot hold.
    explicit match_finder(size_t row_size);

    // Where the row at `pos` goes, with room for it and the 32 KiB before it. The bytes of
    // repeated rows (filter type Up, then zeros) from `repeated_from` to `pos` are written
    // back first, as far as a match may still reach them: a match is found from a row
    // being parsed, so only one from a row before them, covering at most their first
    // max_match - 1 bytes; and their last byte, which tells the next row whether the stream
    // runs on in zeros.
    uint8_t* row_at(uint64_t pos, uint64_t repeated_from);
    const uint8_t* at(uint64_t pos) const { return window_.data() + (pos - base_); }
    uint8_t* at(uint64_t pos) { return window_.data() + (pos - base_); }

    // Tokens for [p, segment_end), with matches free to run on to row_end, the end of the
    // row; returns where the last of them ends.
    uint64_t parse(uint64_t p, uint64_t segment_end, uint64_t row_end, block_writer& out);

private:
    struct match {
        uint32_t length = 0, distance = 0;
    };
    void write_repeated(uint64_t rows, uint64_t from, uint64_t end);
    match find(uint64_t p, int chain, uint32_t longer_than);
    void hash_until(uint64_t end);
    void hash_past_moves(uint64_t end);
    void hash_range(uint64_t from, uint64_t end);
    void move_old_heads(uint64_t p);

    size_t row_size_;
    std::vector<uint8_t> window_;  // stream bytes from base_ on
    uint64_t base_ = 0;
    uint64_t row_end_ = 0;         // the end of the row being parsed
    std::vector<uint32_t> head_;   // per hash: the low 32 bits of the latest position hashed
    std::vector<uint16_t> link_;   // per position mod 32 KiB: how far back the previous one of its hash is, 65,535 for none
    uint64_t hashed_ = 0;          // positions before this are hashed or skipped
    uint64_t heads_moved_at_ = 0;  // where the heads too old to matter were last moved up
};

}  // namespace flate
