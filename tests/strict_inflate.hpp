// A zlib stream reader for the tests that holds a stream to the letter of RFC 1950 and
// RFC 1951, independently of zlib, and counts what the stream is made of.
//
// It rejects what zlib lets through and an encoder must never write:
// - length symbol 284 with extra bits 31 (length 258, which is symbol 285's alone);
// - length symbols 286 and 287, distance symbols 30 and 31 (in the fixed code they have
//   codes, but no meaning);
// - more than 286 length or 30 distance codes in a dynamic header;
// - a code that is over-subscribed or incomplete. RFC 1951 3.2.7 allows two incomplete
//   distance codes: a single code of one bit, and no code at all (a block of literals); this
//   reader accepts those two and no other incomplete code, of any of the three alphabets;
// - a distance reaching back before the stream's first byte, a stored block's NLEN that is
//   not LEN's complement, data after the final block other than the Adler-32, a wrong
//   Adler-32, a preset dictionary or a window over 32 KiB in the zlib header.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace strict_inflate {

using bytes = std::vector<uint8_t>;

struct counts {
    uint64_t literals = 0;
    std::array<uint64_t, 259> matches{};  // by length, 3 to 258
    uint64_t stored_blocks = 0, fixed_blocks = 0, dynamic_blocks = 0;
};

// One block as the stream has it: its type (0 stored, 1 fixed codes, 2 its own codes), the
// bits from its BFINAL bit to its last, and the bytes it stands for.
struct block {
    int type;
    uint64_t bits;
    uint64_t bytes;
};

struct result {
    bytes data;
    std::string error;  // empty when the stream is valid
    counts tokens;
    std::vector<block> blocks;  // in order, as far as they were read
};

// Reads one whole zlib stream, which must end exactly at its last byte.
result inflate(const bytes& stream);

// Reads the raw deflate blocks in `deflate` (no zlib header or trailer), up to and with
// the final block; what follows is ignored.
result inflate_raw(const bytes& deflate);

}  // namespace strict_inflate
