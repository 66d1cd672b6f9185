// An RGBA raster as an 8-bit RGB PNG file (the alpha bytes are left out), in two steps: the
// image data, which the image PDF carries too, then the file around it.
//
// The image data is one zlib stream with a 32 KiB window over the filtered rows (see
// row_filter.hpp and deflate/zlib_stream.hpp). Rows are read straight from the raster; a row
// equal to the one above is neither converted nor filtered, and the zeros the filter makes
// of the paper between the ink are not written but handed to the encoder as known. Besides
// the encoder, the writer keeps two RGB scanlines.
//
// The file holds the signature, IHDR, IDAT chunks of exactly 32,768 data bytes but the last
// (1 to 32,768 bytes), and IEND: no other chunk.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "io/byte_sink.hpp"
#include "io/status.hpp"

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

// The image data of `image` (at least one pixel wide) into `out`: fine, or the sink's first
// refusal with the reason it left in errno (see byte_sink.hpp). Out of memory throws
// std::bad_alloc.
io::status write_image_data(const rgba_image& image, io::byte_sink& out);

// The PNG file of a width x height image whose image data is `image_data`, into `out`: fine,
// or why not (an image without pixels is refused before anything is written).
io::status write_png(int width, int height, std::span<const uint8_t> image_data, io::byte_sink& out);

}  // namespace png
