#include "raster/ink.hpp"

#include <algorithm>
#include <cstring>

namespace raster {

uint32_t ink::alpha16(double coverage) const {
    if (quantisation_ == quantisation::strokes) return coverage16(coverage);
    return coverage16(uint8_t(std::min(255, int(256 * coverage))));
}

void ink::cover(int y, int x, int count, double coverage) {
    uint32_t a16 = alpha16(coverage);
    if (a16 == 0) return;
    uint8_t* px = rows_.span(y, x, count);
    if (a16 == 65535 && color_.a == 255) {
        const uint8_t solid[4] = {color_.r, color_.g, color_.b, 255};
        for (int i = 0; i < count; ++i) std::memcpy(px + 4 * i, solid, 4);
        return;
    }
    // Along a run at one coverage most pixels are alike (paper, or one earlier stroke's
    // edge): each distinct pixel is blended once.
    blend over(source_, a16);
    uint32_t in = 0, out = 0;
    for (int i = 0; i < count; ++i, px += 4) {
        uint32_t v;
        std::memcpy(&v, px, 4);
        if (i == 0 || v != in) {
            in = v;
            over(px);
            std::memcpy(&out, px, 4);
        } else {
            std::memcpy(px, &out, 4);
        }
    }
}

}  // namespace raster
