// A zlib stream encoder (RFC 1950 around RFC 1951 deflate) for PNG image data: rows of one
// length, most of them zero bytes, many of them repeating the row above.
//
// Contract
// - The stream starts with the header 78 9C (deflate, 32 KiB window) and ends with the
//   Adler-32 of the rows; inflating it gives back the rows in order, byte for byte.
// - Rows come one at a time: either written into row_buffer() and added with add_row(), or
//   added with add_repeated_row() as the row a PNG filter gives for a row equal to the one
//   above: filter type Up (2), then zeros. A repeated row costs no work when it is added; a
//   run of them is encoded in one go when the next row comes or the stream ends.
// - Output goes to the sink in pieces of any size as the stream is made. Once the sink
//   refuses bytes nothing more is written and every call returns false.
// - The encoder cannot fail on its own: running out of memory throws std::bad_alloc (at
//   construction only; encoding allocates nothing).
// - Memory: about 530 KiB for row lengths up to 96 KiB (window, hash tables, tokens and the
//   output buffer), and the row length more for longer rows. Nothing grows with the number
//   of rows.
//
// How: zero runs of 32 bytes or more are found by a vector scan and sent as matches at
// distance 1 without hashing; the bytes between them go through a lazy hash-chain matcher
// with zlib level 6's limits (chains of 128, lazy matching below 16, good enough at 128), but
// only 4 candidates for a search that starts on three zeros. The hash heads hold absolute
// positions and the chains distances, so that the window slides without rewriting them.
// Tokens go out in blocks of 16K with their own Huffman codes; a run of repeated rows
// becomes one block whose rows share one bit pattern. The checksum of a zero run is
// computed in closed form.
//
// LIMITATIONS
// - No stored or fixed-code blocks: incompressible data grows by about 0.3% (zlib: 0.04%),
//   and a tiny stream pays some 10 bytes more than zlib's for its code tables.
// - Matches never run past the end of the row being encoded, and the last two bytes of a row
//   are never hashed; bytes inside zero runs are never hashed either, so a match that starts
//   in one is only ever found at distance 1. Of a match longer than 64 bytes only the first
//   and last 4 positions are hashed (0.6% larger sheets, a quarter less time).
// - Repeated rows count only when added as such: a row of the same bytes added with
//   add_row() is compressed as well, but through the scan.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "png/byte_sink.hpp"

namespace png {

class zlib_encoder {
public:
    // row_size: the bytes in every row, the filter type byte included; 0 throws
    // std::invalid_argument.
    zlib_encoder(size_t row_size, byte_sink& out);
    ~zlib_encoder();
    zlib_encoder(const zlib_encoder&) = delete;
    zlib_encoder& operator=(const zlib_encoder&) = delete;

    // Where the next row's row_size bytes go before add_row(); valid until then.
    uint8_t* row_buffer();
    // Encodes the row written into row_buffer().
    bool add_row();
    // Adds the row {2, 0, 0, ..., 0}.
    bool add_repeated_row();
    // Ends the stream and writes it all to the sink. No row may be added afterwards.
    bool finish();

private:
    class impl;
    std::unique_ptr<impl> impl_;
};

}  // namespace png
