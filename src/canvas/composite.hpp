// Source-over compositing of a colour onto page pixels, in integers.
#pragma once

#include <cstdint>

namespace canvas {

struct color {
    uint8_t r = 0, g = 0, b = 0, a = 0;  // not premultiplied
};

// Coverage c (0 to 1) widened to 16 bits: measured in 4096ths and capped at 4095 (a12), then
// a16 = 16 * a12 + a12 / 256, so that full coverage gives 65535. Zero means untouched.
inline uint32_t coverage16(double c) {
    auto a12 = uint32_t(c * 4096 + 0.5);
    if (a12 > 4095) a12 = 4095;
    return 16 * a12 + a12 / 256;
}

// 8-bit coverage (0 to 255) widened to 16 bits.
inline uint32_t coverage16(uint8_t a) { return 257u * a; }

// Composites `ink` over one premultiplied pixel with 16-bit coverage a16 > 0. Each channel v
// becomes floor((v * (65535 - k) + 256 * s * a16 / 257) / 65280), where s is the ink's
// premultiplied channel and k = a16 * alpha / 255: for opaque black ink that is
// floor(v * (65535 - a16) / 65280), so a white pixel three-quarters covered becomes 63.
inline void composite(uint8_t* px, color ink, uint32_t a16) {
    uint32_t k = a16 * ink.a / 255;
    const uint8_t src[4] = {uint8_t(ink.r * ink.a / 255), uint8_t(ink.g * ink.a / 255), uint8_t(ink.b * ink.a / 255), ink.a};
    for (int i = 0; i < 4; ++i) {
        uint64_t v = uint64_t(px[i]) * (65535 - k) + 256ull * src[i] * a16 / 257;
        uint64_t out = v / 65280;
        px[i] = uint8_t(out > 255 ? 255 : out);
    }
}

}  // namespace canvas
