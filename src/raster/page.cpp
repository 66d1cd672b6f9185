#include "raster/page.hpp"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace raster {

namespace {

constexpr size_t huge_page = size_t(2) << 20;

}  // namespace

// The raster is mapped directly and offered huge pages: the rows a sheet writes then cost a
// page fault per 2 MiB rather than per 4 KiB.
page::page(int width, int height)
    : width_(width), height_(height), blank_(size_t(width) * 4, 0), written_(size_t(height), 0) {
    size_t bytes = size_t(width) * size_t(height) * 4;
    mapped_ = (bytes + huge_page - 1) / huge_page * huge_page;
    void* p = mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    madvise(p, mapped_, MADV_HUGEPAGE);
    pixels_ = static_cast<uint8_t*>(p);
}

page::page(page&& other) noexcept
    : width_(other.width_), height_(other.height_), mapped_(std::exchange(other.mapped_, 0)),
      pixels_(std::exchange(other.pixels_, nullptr)), blank_(std::move(other.blank_)),
      written_(std::move(other.written_)) {}

page::~page() {
    if (pixels_) munmap(pixels_, mapped_);
}

void page::fill(const uint8_t (&rgba)[4]) {
    for (int x = 0; x < width_; ++x) std::memcpy(blank_.data() + 4 * x, rgba, 4);
    std::fill(written_.begin(), written_.end(), 0);
}

void page::materialize(int y) {
    std::memcpy(pixels_ + stride() * size_t(y), blank_.data(), stride());
    written_[size_t(y)] = 1;
}

}  // namespace raster
