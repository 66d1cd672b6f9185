// The page raster: 8-bit R, G, B, A pixels, colour premultiplied by alpha, rows from the top.
// It starts transparent black (all bytes 0).
//
// Rows are kept in one mapping but written lazily: after `fill`, a row takes the fill colour
// only when something first writes to it, and until then reading it gives a shared row of
// that colour. A sheet's blank paper, most of its rows, thus costs no memory traffic.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace raster {

class page {
public:
    // Throws std::bad_alloc when the memory cannot be had.
    page(int width, int height);
    page(page&& other) noexcept;
    page& operator=(page&&) = delete;
    ~page();

    int width() const { return width_; }
    int height() const { return height_; }
    size_t stride() const { return size_t(width_) * 4; }
    // Row y for writing.
    uint8_t* row(int y) {
        if (!written_[size_t(y)]) materialize(y);
        return pixels_ + stride() * size_t(y);
    }
    // Row y for reading; every row not written since the last fill is the same shared row.
    const uint8_t* row(int y) const { return written_[size_t(y)] ? pixels_ + stride() * size_t(y) : blank_.data(); }
    // Sets every pixel to the premultiplied colour's R, G, B, A bytes.
    void fill(const uint8_t (&rgba)[4]);

private:
    void materialize(int y);

    int width_, height_;
    size_t mapped_;
    uint8_t* pixels_;
    std::vector<uint8_t> blank_;  // one row of the fill colour
    std::vector<uint8_t> written_;  // per row: written since the last fill
};

}  // namespace raster
