// The one coverage sink that puts colour on the page: each reported coverage is quantised,
// then the colour is composited over the pixels by it (see composite.hpp).
#pragma once

#include "raster/composite.hpp"
#include "raster/page.hpp"
#include "raster/rasterizer.hpp"

namespace raster {

enum class quantisation {
    strokes,  // 4096ths, rounded and capped at 4095, then widened to 16 bits
    glyphs,   // floor(256 * coverage), at most 255, then widened to 16 bits
};

class ink final : public coverage_sink {
public:
    ink(page& pg, color c, quantisation q) : page_(pg), color_(c), source_(c), quantisation_(q) {}

    void cover(int y, int x, int count, double coverage) override;

private:
    uint32_t alpha16(double coverage) const;

    page& page_;
    color color_;
    premultiplied source_;
    quantisation quantisation_;
};

}  // namespace raster
