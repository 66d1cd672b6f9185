// Streams an RGBA raster into a PNG file as 8-bit RGB (the alpha bytes are left out).
//
// The file holds the signature, IHDR, IDAT chunks of exactly 32,768 data bytes but the last
// (1 to 32,768 bytes), and IEND: no other chunk. The image data is one zlib stream at level
// 6 with a 32 KiB window over the filtered rows (see row_filter.hpp). Rows are read straight
// from the raster; the writer keeps two scanlines, one filtered row and one chunk buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace png {

struct rgba_image {
    int width, height;
    std::function<const uint8_t*(int y)> row;  // R, G, B, A bytes of row y, counted from the top
};

// Where the file's bytes go. A failed write ends the encoding.
class byte_sink {
public:
    virtual bool write(const uint8_t* data, size_t size) = 0;

protected:
    ~byte_sink() = default;
};

inline constexpr size_t idat_size = 32768;

// Turns RGBA rows, top to bottom, into filtered RGB rows: the filter type byte, then the
// filtered bytes. It keeps the previous row for the filters that look up.
class row_encoder {
public:
    explicit row_encoder(int width);
    // The filtered form of the next row; valid until the next call.
    const std::vector<uint8_t>& next(const uint8_t* rgba);

private:
    int width_;
    std::vector<uint8_t> prior_, current_, filtered_, repeated_;
    const uint8_t* prior_rgba_ = nullptr;
};

// Encodes `image` into `out`. Returns false when `out` fails, or with `error` set when zlib does.
bool write_png(const rgba_image& image, byte_sink& out, std::string& error);

}  // namespace png
