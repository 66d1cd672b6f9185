#include "raster/page.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>

#include "raster/ink.hpp"

namespace raster {

namespace {

// Rows per band: a band of a sheet (64 x 25,200 bytes) stays within the cache while its
// rows are filtered and compressed.
constexpr int band_rows = 64;

}  // namespace

page::page(int width, int height)
    : width_(width),
      height_(height),
      background_(size_t(width) * 4, 0),
      changes_(size_t(height), 0),
      rasterizer_(width, height) {}

void page::fill(const uint8_t (&rgba)[4]) {
    for (int x = 0; x < width_; ++x) std::memcpy(background_.data() + 4 * x, rgba, 4);
    fills_.clear();
    std::fill(changes_.begin(), changes_.end(), 0);
    for (band& b : bands_) b.forget_paper();
}

void page::add(const std::vector<std::vector<point>>& polygons, color c, quantisation q) {
    std::vector<rasterizer::edge> edges = rasterizer_.edges_of(polygons);
    if (edges.empty()) return;
    double top = height_, bottom = 0;
    for (const rasterizer::edge& e : edges) top = std::min(top, e.y0), bottom = std::max(bottom, e.y1);
    mark_changes(edges);
    fills_.push_back({std::move(edges), c, q, int(std::floor(top)), int(std::ceil(bottom))});
    for (band& b : bands_) b.first = -1;
}

// Row y changes where an edge reaches row y or row y - 1 without crossing both wholly and
// upright: for a vertical edge the rows about its ends, for any other every row it reaches
// and the one below.
void page::mark_changes(const std::vector<rasterizer::edge>& edges) {
    auto mark = [this](double from, double to) {
        int first = std::max(0, floor_int(from)), last = std::min(height_ - 1, ceil_int(to));
        for (int y = first; y <= last; ++y) changes_[size_t(y)] = 1;
    };
    for (const rasterizer::edge& e : edges) {
        if (e.x0 == e.x1) {
            mark(e.y0, e.y0);
            mark(e.y1, e.y1);
        } else {
            mark(e.y0, e.y1);
        }
    }
}

const page::band& page::band_of(int y) const {
    int first = y / band_rows * band_rows;
    band* b = std::find_if(std::begin(bands_), std::end(bands_), [first](const band& b) { return b.first == first; });
    return b != std::end(bands_) ? *b : render(first);
}

const uint8_t* page::row(int y) const {
    const band& b = band_of(y);
    size_t from = size_t(b.source[size_t(y - b.first)]);
    return b.inked[from] ? b.pixels.get() + stride() * from : background_.data();
}

const uint64_t* page::ink_blocks(int y) const {
    const band& b = band_of(y);
    size_t from = size_t(b.source[size_t(y - b.first)]);
    return b.inked[from] ? b.dirty.data() + b.words_per_row * from : nullptr;
}

bool page::white_background() const {
    for (size_t at = 0; at < background_.size(); at += 4) {
        if ((background_[at] & background_[at + 1] & background_[at + 2]) != 255) return false;
    }
    return true;
}

page::band& page::render(int first) const {
    band& b = bands_[next_band_];
    next_band_ = (next_band_ + 1) % 2;
    b.begin(first, std::min(band_rows, height_ - first), background_);
    // The band's first row is always rendered, so that each band holds its own pixels.
    for (int r = 1; r < b.rows; ++r) b.skip[size_t(r)] = !changes_[size_t(first + r)];
    int end = first + b.rows;
    for (const recorded_fill& f : fills_) {
        if (f.end_row <= first || f.first_row >= end) continue;
        ink sink(b, f.c, f.q, f.q == quantisation::strokes ? stroke_whites_ : glyph_whites_);
        int from = std::max(first, f.first_row);
        rasterizer_.fill(f.edges, sink, from, std::min(end, f.end_row), b.skip.data() + (from - first));
    }
    for (int r = 0; r < b.rows; ++r) b.source[size_t(r)] = b.skip[size_t(r)] ? b.source[size_t(r - 1)] : r;
    return b;
}

// Takes rows first_row on. Their pixels are left as they are: each row is restored when ink
// first reaches it (see row()), and a row it does not reach is read as the background.
void page::band::begin(int first_row, int row_count, const std::vector<uint8_t>& paper_row) {
    first = first_row, rows = row_count, background = &paper_row;
    const size_t stride = paper_row.size();
    words_per_row = (stride / 4 + 64 * 64 - 1) / (64 * 64);
    if (paper.size() < size_t(rows)) {
        // Not cleared: no row of a new buffer holds the background, so each takes it whole
        // when first written, and a row never written is never read.
        pixels.reset(new uint8_t[stride * size_t(rows)]);
        dirty.assign(words_per_row * size_t(rows), 0);
        inked.resize(size_t(rows), 0);
        paper.assign(size_t(rows), 0);
        skip.resize(size_t(rows), 0);
        source.resize(size_t(rows), 0);
    }
    std::fill_n(inked.begin(), rows, 0);
}

// Row `at` made the background again: whole, or in the blocks that ink reached when the
// buffer last held rows.
void page::band::restore(size_t at) {
    const size_t stride = background->size();
    uint8_t* row = pixels.get() + stride * at;
    if (!paper[at]) {
        std::memcpy(row, background->data(), stride);
        paper[at] = 1;
        return;
    }
    constexpr size_t block = 64 * 4;
    for (size_t w = 0; w < words_per_row; ++w) {
        for (uint64_t bits = std::exchange(dirty[at * words_per_row + w], 0); bits != 0; bits &= bits - 1) {
            size_t from = (64 * w + size_t(std::countr_zero(bits))) * block;
            // A whole block is one copy of a constant size, which compiles to vector moves.
            if (from + block <= stride) {
                std::memcpy(row + from, background->data() + from, block);
            } else {
                std::memcpy(row + from, background->data() + from, stride - from);
            }
        }
    }
}

// The background changed: every row must take it whole when it is next written.
void page::band::forget_paper() {
    first = -1;
    std::fill(paper.begin(), paper.end(), 0);
    std::fill(dirty.begin(), dirty.end(), 0);
}

page::band::row_for_ink page::band::row(int y) {
    size_t at = size_t(y - first);
    if (!inked[at]) restore(at), inked[at] = 1;
    return {pixels.get() + background->size() * at, dirty.data() + words_per_row * at};
}

}  // namespace raster
