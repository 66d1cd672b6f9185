// An independent reading of PNG files for the tests: the chunk sequence with CRCs checked,
// the zlib stream inflated, and the image decoded by libpng.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace png_check {

using bytes = std::vector<uint8_t>;

struct chunk {
    std::string type;
    bytes data;
};

// The file's chunks; empty, with `error` set, when the signature, a length or a CRC is wrong.
std::vector<chunk> chunks_of(const bytes& file, std::string& error);

// zlib's reading of a whole stream: its bytes, with `error` set when it is not one valid zlib
// stream ending exactly at its last byte.
bytes inflate(const bytes& stream, std::string& error);

// The concatenated IDAT data inflated, by zlib and by the strict reader (strict_inflate.hpp);
// empty when it is not a whole zlib stream to either, or they read it differently.
bytes inflated_image_data(const std::vector<chunk>& chunks);

struct image {
    int width = 0, height = 0;
    bytes rgb;  // 3 bytes a pixel, rows from the top
};

// Decoded by libpng as 8-bit RGB; width 0 when libpng rejects the file.
image decode(const bytes& file);

bytes read_file(const std::string& path);

// A filtered row by the selection rule, written out plainly from the filters' definitions
// for 3-byte pixels: the filter type, then the filtered bytes.
bytes reference_filter_row(const bytes& row, const bytes& prior);

}  // namespace png_check
