#include "raster/ink.hpp"

#include <algorithm>
#include <cstring>
#include <optional>

namespace raster {

namespace {

// Composites colour c (premultiplied: source) over `count` pixels at px by the coverage a16 > 0.
void composite(uint8_t* px, int count, uint32_t a16, color c, const premultiplied& source, white_blends& whites) {
    if (a16 == 65535 && c.a == 255) {
        const uint8_t solid[4] = {c.r, c.g, c.b, 255};
        for (int i = 0; i < count; ++i) std::memcpy(px + 4 * i, solid, 4);
        return;
    }
    // Along a run at one coverage most pixels are alike (paper, or one earlier stroke's
    // edge): each distinct pixel is blended once, and white paper not even that.
    constexpr uint32_t white = 0xffffffff;
    std::optional<blend> over;  // made for the first pixel that is not white
    uint32_t in = 0, out = 0;
    for (int i = 0; i < count; ++i, px += 4) {
        uint32_t v;
        std::memcpy(&v, px, 4);
        if (i == 0 || v != in) {
            in = v;
            if (v == white) {
                out = whites.of(source, a16);
            } else {
                if (!over) over.emplace(source, a16);
                (*over)(px);
                std::memcpy(&out, px, 4);
                continue;
            }
        }
        std::memcpy(px, &out, 4);
    }
}

}  // namespace

uint32_t ink::alpha16(double coverage) const {
    if (quantisation_ == quantisation::strokes) return coverage16(coverage);
    return coverage16(uint8_t(std::min(255, int(256 * coverage))));
}

void ink::cover(int y, std::span<const coverage_run> runs) {
    // The row is taken for writing only once some run puts colour on it.
    page::band::row_for_ink row{};
    for (const coverage_run& run : runs) {
        uint32_t a16 = alpha16(run.coverage);
        if (a16 == 0) continue;
        if (!row.pixels) row = rows_.row(y);
        composite(row.span(run.x, run.count), run.count, a16, color_, source_, whites_);
    }
}

}  // namespace raster
