// The page raster: 8-bit R, G, B, A pixels, colour premultiplied by alpha, rows from the top
// without gaps. It starts transparent black (all bytes 0).
#pragma once

#include <cstddef>
#include <cstdint>

namespace canvas {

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
    uint8_t* row(int y) { return pixels_ + stride() * y; }
    const uint8_t* row(int y) const { return pixels_ + stride() * y; }
    // Sets every pixel to the premultiplied colour.
    void fill(uint32_t rgba_bytes);

private:
    int width_, height_;
    size_t mapped_;
    uint8_t* pixels_;
};

}  // namespace canvas
