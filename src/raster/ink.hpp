// The one coverage sink that puts colour on the page's pixels: each reported coverage is
// quantised, then the colour is composited over the pixels by it (see composite.hpp).
#pragma once

#include "raster/composite.hpp"
#include "raster/page.hpp"

namespace raster {

class ink final : public coverage_sink {
public:
    // `whites`: the white pixels blended for the page's fills of quantisation q.
    ink(page::band& rows, color c, quantisation q, white_blends& whites)
        : rows_(rows), color_(c), source_(c), quantisation_(q), whites_(whites) {
        whites_.use(c);
    }

    void cover(int y, std::span<const coverage_run> runs) override;

private:
    uint32_t alpha16(double coverage) const;

    page::band& rows_;
    color color_;
    premultiplied source_;
    quantisation quantisation_;
    white_blends& whites_;
};

}  // namespace raster
