// Streams an RGBA raster into a PNG file as 8-bit RGB (the alpha bytes are left out).
//
// The file holds the signature, IHDR, IDAT chunks of exactly 32,768 data bytes but the last
// (1 to 32,768 bytes), and IEND: no other chunk. The image data is one zlib stream with a
// 32 KiB window over the filtered rows (see row_filter.hpp and zlib_stream.hpp).
// Rows are read straight from the raster; a row equal to the one above is neither converted
// nor filtered. Besides the encoder, the writer keeps two RGB scanlines and one chunk.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "io/byte_sink.hpp"

namespace png {

struct rgba_image {
    int width, height;
    // R, G, B, A bytes of row y, counted from the top, asked for in order; each pointer stays
    // valid until the row after it has been asked for. A row given as the same buffer as the
    // one above is known to repeat it without comparing.
    std::function<const uint8_t*(int y)> row;
    // Optional: where row y, just asked for, may hold pixels that are not white in R, G and B,
    // a bit for each 64 pixels (bit k % 64 of word k / 64 for pixels 64k to 64k + 63), or null
    // where none may. Without it the writer looks at every pixel of a row that is not a repeat.
    std::function<const uint64_t*(int y)> inked_blocks;
};

inline constexpr size_t idat_size = 32768;

// Encodes `image` into `out`. On failure returns false with `error` saying what failed: an
// image without pixels is refused before anything is written, otherwise it is `out` that
// refused bytes, and `error` ends with the system's reason it left in errno (see
// byte_sink.hpp). Out of memory throws std::bad_alloc.
//
// With `image_data`, the zlib stream (the IDAT chunks' data, joined) goes there too, as it is
// made; the encoding then goes on while either sink takes bytes, so that a failing file does
// not cut the copy short, nor a failing copy the file. Whether the copy is whole is the
// copy's to tell.
bool write_png(const rgba_image& image, io::byte_sink& out, std::string& error, io::byte_sink* image_data = nullptr);

}  // namespace png
