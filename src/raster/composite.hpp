// Source-over compositing of a colour onto page pixels, in integers.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace raster {

struct color {
    uint8_t r = 0, g = 0, b = 0, a = 0;  // not premultiplied
};

// Coverage c (0 to 1) widened to 16 bits: rounded to the nearest 4096th and capped at 4095 (a12), then
// a16 = 16 * a12 + a12 / 256, so that full coverage gives 65535. Zero means untouched.
inline uint32_t coverage16(double c) {
    auto a12 = uint32_t(c * 4096 + 0.5);
    if (a12 > 4095) a12 = 4095;
    return 16 * a12 + a12 / 256;
}

// 8-bit coverage (0 to 255) widened to 16 bits.
inline uint32_t coverage16(uint8_t a) { return 257u * a; }

// The ink premultiplied by its alpha, as blending uses it.
struct premultiplied {
    explicit premultiplied(color ink)
        : channel{ink.r * ink.a / 255u, ink.g * ink.a / 255u, ink.b * ink.a / 255u, ink.a}, opaque(ink.a == 255) {}
    uint32_t channel[4];
    bool opaque;
};

// Composites `ink` over premultiplied pixels at one 16-bit coverage a16 > 0. Each channel v
// becomes floor((v * (65535 - k) + 256 * s * a16 / 257) / 65280), where s is the ink's
// premultiplied channel and k = a16 * alpha / 255: for opaque black ink that is
// floor(v * (65535 - a16) / 65280), so a white pixel three-quarters covered becomes 63.
//
// Opaque ink needs fewer terms: k is a16 itself, and no channel can pass 255, as
// 255 (65535 - a16) + 256 * 255 * a16 / 257 stays below 256 * 65280.
class blend {
public:
    blend(const premultiplied& ink, uint32_t a16)
        : keep_(ink.opaque ? 65535 - a16 : 65535 - a16 * ink.channel[3] / 255), opaque_(ink.opaque) {
        for (int i = 0; i < 4; ++i) add_[i] = ink.channel[i] ? 256 * ink.channel[i] * a16 / 257 : 0;
    }

    void operator()(uint8_t* px) const {
        if (opaque_) {
            px[0] = mix_opaque(px[0], 0), px[1] = mix_opaque(px[1], 1), px[2] = mix_opaque(px[2], 2);
            // Over an opaque pixel it leaves the pixel opaque: its alpha needs no work.
            if (px[3] != 255) px[3] = mix_opaque(px[3], 3);
            return;
        }
        px[0] = mix(px[0], 0), px[1] = mix(px[1], 1), px[2] = mix(px[2], 2), px[3] = mix(px[3], 3);
    }

private:
    uint8_t mix(uint32_t v, int i) const {
        uint32_t out = (v * keep_ + add_[i]) / 65280;  // at most 255 * 65535 * 2: fits
        return uint8_t(out > 255 ? 255 : out);
    }
    uint8_t mix_opaque(uint32_t v, int i) const { return uint8_t((v * keep_ + add_[i]) / 65280); }

    uint32_t keep_;
    uint32_t add_[4];
    bool opaque_;
};

// What ink makes of a white pixel (R, G, B and A all 255) at each coverage of one
// quantisation, blended at the coverage's first use and kept for one colour at a time: nine
// in ten of the pixels ink blends on a sheet are white paper, and a coverage comes again
// and again along the edges. Coverages index the table by a16 >> shift, which tells apart
// every a16 of the quantisation: 4 for strokes (giving a12), 8 for glyphs (a16 = 257 a).
class white_blends {
public:
    explicit white_blends(int shift) : shift_(shift), pixels_(size_t(65536) >> shift, 0) {}

    // Ink `c` from now on: the pixels of any other are forgotten.
    void use(color c) {
        if (c.r == ink_.r && c.g == ink_.g && c.b == ink_.b && c.a == ink_.a) return;
        ink_ = c;
        std::fill(pixels_.begin(), pixels_.end(), 0);
    }
    // The white pixel blended by that ink (premultiplied: `source`) at coverage a16 > 0.
    // No blend leaves white transparent, so 0 marks an entry not yet blended.
    uint32_t of(const premultiplied& source, uint32_t a16) {
        uint32_t& pixel = pixels_[a16 >> shift_];
        if (pixel == 0) {
            uint8_t px[4] = {255, 255, 255, 255};
            blend(source, a16)(px);
            std::memcpy(&pixel, px, 4);
        }
        return pixel;
    }

private:
    int shift_;
    color ink_{0, 0, 0, 0};
    std::vector<uint32_t> pixels_;
};

}  // namespace raster
