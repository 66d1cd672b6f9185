#include "raster/page.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "raster/ink.hpp"

namespace raster {

namespace {

// Rows per band: a band of a sheet (64 x 25,200 bytes) stays within the cache while its
// rows are filtered and compressed.
constexpr int band_rows = 64;

}  // namespace

page::page(int width, int height)
    : width_(width), height_(height), background_(size_t(width) * 4, 0), rasterizer_(width, height) {}

void page::fill(const uint8_t (&rgba)[4]) {
    for (int x = 0; x < width_; ++x) std::memcpy(background_.data() + 4 * x, rgba, 4);
    fills_.clear();
    for (band& b : bands_) b.first = -1;
}

void page::add(const std::vector<std::vector<point>>& polygons, color c, quantisation q) {
    std::vector<rasterizer::edge> edges = rasterizer_.edges_of(polygons);
    if (edges.empty()) return;
    double top = height_, bottom = 0;
    for (const rasterizer::edge& e : edges) top = std::min(top, e.y0), bottom = std::max(bottom, e.y1);
    fills_.push_back({std::move(edges), c, q, int(std::floor(top)), int(std::ceil(bottom))});
    for (band& b : bands_) b.first = -1;
}

const uint8_t* page::row(int y) const {
    int first = y / band_rows * band_rows;
    band* b = std::find_if(std::begin(bands_), std::end(bands_), [first](const band& b) { return b.first == first; });
    if (b == std::end(bands_)) b = &render(first);
    return b->written[size_t(y - first)] ? b->pixels.data() + stride() * size_t(y - first) : background_.data();
}

page::band& page::render(int first) const {
    band& b = bands_[next_band_];
    next_band_ = (next_band_ + 1) % 2;
    b.first = first;
    b.rows = std::min(band_rows, height_ - first);
    b.background = &background_;
    b.written.assign(size_t(b.rows), 0);
    if (b.pixels.size() < stride() * size_t(b.rows)) b.pixels.resize(stride() * size_t(b.rows));
    int end = first + b.rows;
    for (const recorded_fill& f : fills_) {
        if (f.end_row <= first || f.first_row >= end) continue;
        ink sink(b, f.c, f.q);
        rasterizer_.fill(f.edges, sink, std::max(first, f.first_row), std::min(end, f.end_row));
    }
    return b;
}

uint8_t* page::band::row(int y) {
    size_t at = size_t(y - first), stride = background->size();
    if (!written[at]) {
        std::memcpy(pixels.data() + stride * at, background->data(), stride);
        written[at] = 1;
    }
    return pixels.data() + stride * at;
}

}  // namespace raster
