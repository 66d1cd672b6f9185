// The page: everything drawn on it, and its pixels, rendered a band of rows at a time when
// they are read.
//
// Drawing records each fill (its edges, colour and coverage rule) instead of compositing
// it at once. Reading a row renders the band of rows that holds it: the band starts as the
// background and every recorded fill that reaches it is composited there, in drawing
// order. Each pixel therefore sees exactly the compositing a full raster would have given
// it, while the memory is two bands rather than the whole page, and a sheet's rows pass
// from drawing to encoding while they are still in cache.
//
// Pixels are 8-bit R, G, B, A, colour premultiplied by alpha, rows from the top. The page
// starts transparent black (all bytes 0).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "raster/composite.hpp"
#include "raster/rasterizer.hpp"

namespace raster {

enum class quantisation {
    strokes,  // 4096ths, rounded and capped at 4095, then widened to 16 bits
    glyphs,   // floor(256 * coverage), at most 255, then widened to 16 bits
};

class page {
public:
    // Throws std::bad_alloc when memory cannot be had, here or when rows are rendered.
    page(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    size_t stride() const { return size_t(width_) * 4; }

    // Forgets everything drawn: every pixel becomes the premultiplied colour's R, G, B, A bytes.
    void fill(const uint8_t (&rgba)[4]);
    // Composites `c` over the page where the polygons cover it (non-zero rule), by each
    // pixel's coverage quantised by `q`.
    void add(const std::vector<std::vector<point>>& polygons, color c, quantisation q);

    // Row y's pixels. The pointer stays valid until rows of two other bands have been read,
    // so a reader going down the page may keep the row above. Rows nothing reaches share
    // one buffer of the background.
    const uint8_t* row(int y) const;

    // A band of rows being rendered; the ink writes to it.
    class band {
    public:
        // Row y for writing: it takes the background when first written.
        uint8_t* row(int y);

    private:
        friend class page;
        int first = -1, rows = 0;
        const std::vector<uint8_t>* background = nullptr;
        std::vector<uint8_t> pixels;
        std::vector<char> written;  // per row: written since the band began
    };

private:
    struct recorded_fill {
        std::vector<rasterizer::edge> edges;  // clipped to the page once, filled from per band
        color c;
        quantisation q;
        int first_row, end_row;  // the rows its edges reach
    };

    band& render(int first) const;

    int width_, height_;
    std::vector<uint8_t> background_;  // one row of the background
    std::vector<recorded_fill> fills_;
    mutable rasterizer rasterizer_;
    mutable band bands_[2];
    mutable int next_band_ = 0;  // the buffer the next render overwrites
};

}  // namespace raster
