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
// Most rows of a drawing repeat the row above: between the ends of vertical strokes every
// fill covers a row exactly as it covers the one above. The edges tell which rows those are
// before anything is rendered (see changes_), and such a row is neither rendered nor
// copied: it is given as the buffer of the row above. A band's row is restored to the
// background only when ink reaches it again, and only in the 64-pixel blocks that ink
// reached when the buffer last held rows.
//
// Pixels are 8-bit R, G, B, A, colour premultiplied by alpha, rows from the top. The page
// starts transparent black (all bytes 0).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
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
    // one buffer of the background, and a row known to repeat the row above within its band
    // is given as that row's buffer.
    const uint8_t* row(int y) const;
    // Where row y may differ from the background: a bit for each 64 pixels (bit k % 64 of
    // word k / 64 for pixels 64k to 64k + 63), or null where it is the background throughout.
    // Valid as long as row(y)'s pointer.
    const uint64_t* ink_blocks(int y) const;
    // Whether the background is white in R, G and B, so that ink_blocks also tells where a row
    // may be other than white.
    bool white_background() const;

    // A band of rows being rendered; the ink writes to it.
    class band {
    public:
        // One row's pixels and its bits of the 64-pixel blocks ink has reached.
        struct row_for_ink {
            uint8_t* pixels;
            uint64_t* blocks;

            // Pixels x to x + count - 1 (count > 0), for writing.
            uint8_t* span(int x, int count) const {
                for (unsigned b = unsigned(x) / 64, last = unsigned(x + count - 1) / 64; b <= last; ++b) {
                    blocks[b / 64] |= uint64_t(1) << (b % 64);
                }
                return pixels + 4 * size_t(x);
            }
        };

        // Row y, holding the background, for writing; it counts as inked from now on.
        row_for_ink row(int y);

    private:
        friend class page;
        void begin(int first_row, int row_count, const std::vector<uint8_t>& paper);
        void restore(size_t at);
        void forget_paper();

        int first = -1, rows = 0;
        const std::vector<uint8_t>* background = nullptr;
        std::unique_ptr<uint8_t[]> pixels;
        size_t words_per_row = 0;
        std::vector<uint64_t> dirty;  // per row: a bit for each 64-pixel block ink has reached
        std::vector<char> inked;      // per row: ink has reached it since the band began
        std::vector<char> paper;      // per row: the background, but in its dirty blocks
        std::vector<char> skip;       // per row: it repeats the row above and is not rendered
        std::vector<int> source;      // per row: the row whose pixels it has
    };

private:
    struct recorded_fill {
        std::vector<rasterizer::edge> edges;  // clipped to the page once, filled from per band
        color c;
        quantisation q;
        int first_row, end_row;  // the rows its edges reach
    };

    band& render(int first) const;
    const band& band_of(int y) const;
    void mark_changes(const std::vector<rasterizer::edge>& edges);

    int width_, height_;
    std::vector<uint8_t> background_;  // one row of the background
    std::vector<recorded_fill> fills_;
    // Per row: some fill may cover it otherwise than the row above. Row y repeats row y - 1
    // for a fill when every edge reaching either row is vertical and crosses both wholly:
    // the rasterizer then adds the same pieces, in the same order, to both rows.
    std::vector<char> changes_;
    mutable rasterizer rasterizer_;
    mutable white_blends stroke_whites_{4}, glyph_whites_{8};
    mutable band bands_[2];
    mutable int next_band_ = 0;  // the buffer the next render overwrites
};

}  // namespace raster
