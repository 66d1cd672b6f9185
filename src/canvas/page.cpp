#include "canvas/page.hpp"

#include <sys/mman.h>

#include <algorithm>
#include <new>
#include <utility>

namespace canvas {

namespace {

constexpr size_t huge_page = size_t(2) << 20;

}  // namespace

// The raster is mapped directly and offered huge pages: a sheet touches every byte of it
// once, and with 4 KiB pages that first touch costs tens of thousands of page faults.
page::page(int width, int height) : width_(width), height_(height) {
    size_t bytes = size_t(width) * size_t(height) * 4;
    mapped_ = (bytes + huge_page - 1) / huge_page * huge_page;
    void* p = mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    madvise(p, mapped_, MADV_HUGEPAGE);
    pixels_ = static_cast<uint8_t*>(p);
}

page::page(page&& other) noexcept
    : width_(other.width_), height_(other.height_), mapped_(std::exchange(other.mapped_, 0)),
      pixels_(std::exchange(other.pixels_, nullptr)) {}

page::~page() {
    if (pixels_) munmap(pixels_, mapped_);
}

void page::fill(uint32_t rgba_bytes) {
    auto* words = reinterpret_cast<uint32_t*>(pixels_);
    std::fill(words, words + size_t(width_) * size_t(height_), rgba_bytes);
}

}  // namespace canvas
