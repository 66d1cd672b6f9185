// The zlib stream (RFC 1950 around RFC 1951 deflate) of filtered PNG rows: rows of one
// length, most of them zero bytes, many of them repeating the row above.
//
// Contract
// - The stream starts with the header 78 9C (deflate, 32 KiB window) and ends with the
//   Adler-32 of the rows; inflating it gives back the rows in order, byte for byte.
// - Rows come one at a time: either written into row_buffer() and added with add_row(), or
//   added with add_repeated_row() as the row a PNG filter gives for a row equal to the one
//   above: filter type Up (2), then zeros. A repeated row costs no work when it is added; a
//   run of them is encoded in one go when the next row comes or the stream ends.
// - A row may come with stretches known to be zeros, which need not be written into
//   row_buffer(): the encoder neither reads them nor scans them for zeros. The stream is the
//   same, byte for byte, as for the row written whole.
// - Output goes to the sink in pieces of any size as the stream is made. Once the sink
//   refuses bytes nothing more is written and every call returns false.
// - The stream never exceeds its rows stored: for N bytes of rows it is at most
//   N + 5 * max(1, ceil(N / 65,535)) + 6 bytes (stored blocks of 65,535 bytes, the zlib
//   header and the Adler-32).
// - The encoder cannot fail on its own: running out of memory throws std::bad_alloc, as does
//   a row size whose window would not fit in a size_t (at construction only; encoding
//   allocates nothing).
// - Memory: about 560 KiB for row lengths up to 96 KiB (window, hash tables, tokens, the
//   bytes kept for stored blocks and the output buffer), and the row length more for longer
//   rows. Nothing grows with the number of rows.
//
// How: zero runs of 32 bytes or more are found by a vector scan between the stretches known
// to be zeros and sent as matches at distance 1 without hashing; the bytes between them go
// to the matcher (match_finder.hpp), the tokens to the block writer (block_writer.hpp),
// which writes each block stored, with the fixed codes or with its own, whichever is
// smallest. A run of repeated rows of 4 KiB or more becomes one block whose rows share one
// bit pattern; a shorter run joins the tokens. The checksum of a zero run is computed in
// closed form, that of the bytes between with SSE2 (adler32.hpp).
//
// LIMITATIONS
// - A tiny stream pays some 10 bytes more than zlib's for its code tables, or for storing.
// - Repeated rows count only when added as such: a row of the same bytes added with
//   add_row() is compressed as well, but through the scan.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "io/byte_sink.hpp"

namespace flate {

// Bytes begin to end - 1 of a row.
struct stretch {
    size_t begin, end;
};

class zlib_stream {
public:
    // row_size: the bytes in every row, the filter type byte included: at least 1.
    zlib_stream(size_t row_size, io::byte_sink& out);
    ~zlib_stream();
    zlib_stream(const zlib_stream&) = delete;
    zlib_stream& operator=(const zlib_stream&) = delete;

    // Where the next row's row_size bytes go before add_row(); valid until then.
    uint8_t* row_buffer();
    // Encodes the row written into row_buffer(), but for `zeros`: stretches of it, ascending
    // and apart, that are zeros whatever the buffer holds there.
    bool add_row(std::span<const stretch> zeros = {});
    // Adds the row {2, 0, 0, ..., 0}.
    bool add_repeated_row();
    // Ends the stream and writes it all to the sink. No row may be added afterwards.
    bool finish();

private:
    class impl;
    std::unique_ptr<impl> impl_;
};

// The zlib stream of `bytes` (not empty), compressed as one row: the general deflater, for
// the text of a PDF page.
std::vector<uint8_t> compressed(std::string_view bytes);

}  // namespace flate
