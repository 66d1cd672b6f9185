#include "png/png_writer.hpp"

#include <zlib.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "deflate/zlib_stream.hpp"
#include "png/avx2_clones.hpp"
#include "png/row_filter.hpp"
#include "io/status.hpp"

namespace png {

using io::byte_sink;

namespace {

void put_u32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24), p[1] = uint8_t(v >> 16), p[2] = uint8_t(v >> 8), p[3] = uint8_t(v);
}

// Writes one chunk in three steps: length and type, data, CRC over type and data.
bool write_chunk(byte_sink& out, const char type[4], const uint8_t* data, size_t size) {
    uint8_t head[8];
    put_u32(head, uint32_t(size));
    std::copy(type, type + 4, head + 4);
    uLong crc = crc32(0, head + 4, 4);
    if (size > 0) crc = crc32(crc, data, uInt(size));
    uint8_t tail[4];
    put_u32(tail, uint32_t(crc));
    return out.write(head, 8) && (size == 0 || out.write(data, size)) && out.write(tail, 4);
}

bool write_header(int width, int height, byte_sink& out) {
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    uint8_t ihdr[13] = {};
    put_u32(ihdr, uint32_t(width));
    put_u32(ihdr + 4, uint32_t(height));
    ihdr[8] = 8;  // bit depth
    ihdr[9] = 2;  // truecolour; compression, filter and interlace methods stay 0
    return out.write(signature, 8) && write_chunk(out, "IHDR", ihdr, sizeof ihdr);
}

// Compiled for AVX2 too, where the loop vectorises into byte shuffles.
PNG_AVX2_CLONES void rgba_to_rgb(const uint8_t* __restrict rgba, size_t pixels, uint8_t* __restrict rgb) {
    for (size_t x = 0; x < pixels; ++x, rgba += 4, rgb += 3) rgb[0] = rgba[0], rgb[1] = rgba[1], rgb[2] = rgba[2];
}

#if defined(__SSE2__)
__m128i load(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

// Bit k set when pixel k of the 16 at p is white in R, G and B.
uint32_t white_pixels(const uint8_t* p) {
    const __m128i alpha = _mm_set1_epi32(int(0xff000000)), white = _mm_set1_epi32(-1);
    uint32_t mask = 0;
    for (int k = 0; k < 4; ++k) {
        __m128i v = _mm_or_si128(load(p + 16 * k), alpha);
        mask |= uint32_t(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(v, white)))) << (4 * k);
    }
    return mask;
}

// Whether the 32 pixels at p are all white in R, G and B: one test for most of a row, and
// cheaper than white_pixels.
bool all_white(const uint8_t* p) {
    __m128i v = load(p);
    for (int k = 1; k < 8; ++k) v = _mm_and_si128(v, load(p + 16 * k));
    v = _mm_or_si128(v, _mm_set1_epi32(int(0xff000000)));
    return _mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi32(-1))) == 0xffff;
}
#endif

// The RGB byte ranges of an RGBA row that hold every pixel not white, ascending. Gaps of
// under 8 pixels are closed: filtering them costs less than another range. The ranges depend
// only on which pixels are white, however the row is looked through: pieces of a run found
// apart join again.
class ink_finder {
public:
    ink_finder(const uint8_t* rgba, std::vector<byte_range>& ink) : rgba_(rgba), ink_(ink) { ink_.clear(); }

    // Looks at pixels from to to - 1, after every pixel looked at so far.
    void look(size_t from, size_t to) {
        size_t x = from;
#if defined(__SSE2__)
        for (; x + 32 <= to; x += 32) {
            if (all_white(rgba_ + 4 * x)) continue;
            uint64_t dark = ~(white_pixels(rgba_ + 4 * x) | white_pixels(rgba_ + 4 * x + 64) << 16) & 0xffffffffu;
            while (dark != 0) {
                int first = std::countr_zero(dark), run = std::countr_one(dark >> first);
                add(x + size_t(first), x + size_t(first + run));
                dark &= ~uint64_t(0) << (first + run);
            }
        }
#endif
        for (; x < to; ++x) {
            if ((rgba_[4 * x] & rgba_[4 * x + 1] & rgba_[4 * x + 2]) != 255) add(x, x + 1);
        }
    }

private:
    void add(size_t from, size_t to) {
        if (!ink_.empty() && 3 * from < ink_.back().end + 3 * 8) {
            ink_.back().end = 3 * to;
        } else {
            ink_.push_back({3 * from, 3 * to});
        }
    }

    const uint8_t* rgba_;
    std::vector<byte_range>& ink_;
};

// The whole row, or only the 64-pixel blocks that `blocks` marks.
void find_ink(const uint8_t* rgba, size_t width, const uint64_t* blocks, bool hinted, std::vector<byte_range>& ink) {
    ink_finder finder(rgba, ink);
    if (!hinted) return finder.look(0, width);
    if (!blocks) return;
    for (size_t w = 0; w < (width + 64 * 64 - 1) / (64 * 64); ++w) {
        for (uint64_t bits = blocks[w]; bits != 0; bits &= bits - 1) {
            size_t from = 64 * (64 * w + size_t(std::countr_zero(bits)));
            finder.look(from, std::min(from + 64, width));
        }
    }
}

// An RGB scanline, white outside its ink.
struct scanline {
    std::vector<uint8_t> rgb;
    std::vector<byte_range> ink;
};

// RGBA rows, top to bottom, into the encoder. A row equal to the one above is a repeated
// row and costs nothing more (one that is the same buffer not even a look); any other is
// converted where it has ink, and filtered straight into the encoder's window.
class row_stage {
public:
    explicit row_stage(int width)
        : width_(size_t(width)),
          prior_{std::vector<uint8_t>(width_ * 3, 0), {{0, width_ * 3}}},  // the zero row above the image
          current_{std::vector<uint8_t>(width_ * 3, 255), {}} {}

    // `blocks` as rgba_image::inked_blocks gives them, when `hinted`.
    bool add(const uint8_t* rgba, const uint64_t* blocks, bool hinted, flate::zlib_stream& z) {
        if (rgba == prior_rgba_) return z.add_repeated_row();
        find_ink(rgba, width_, blocks, hinted, found_);
        bool repeats = prior_rgba_ && same_ink(rgba);
        prior_rgba_ = rgba;
        if (repeats) return z.add_repeated_row();
        for (byte_range r : current_.ink) std::memset(current_.rgb.data() + r.begin, 255, r.end - r.begin);
        current_.ink.swap(found_);
        for (byte_range r : current_.ink) rgba_to_rgb(rgba + r.begin / 3 * 4, (r.end - r.begin) / 3, current_.rgb.data() + r.begin);
        both_.resize(current_.ink.size() + prior_.ink.size());
        std::merge(current_.ink.begin(), current_.ink.end(), prior_.ink.begin(), prior_.ink.end(), both_.begin(),
                   [](byte_range a, byte_range b) { return a.begin < b.begin; });
        // The paper's zeros are left for the encoder to take as known.
        last_filter_ = filter_row(current_.rgb.data(), prior_.rgb.data(), width_ * 3, both_, z.row_buffer(), last_filter_,
                                  &paper_);
        zeros_.clear();
        for (byte_range r : paper_) zeros_.push_back({r.begin, r.end});
        std::swap(prior_, current_);
        return z.add_row(zeros_);
    }

private:
    // Whether the row just found has the ink of the row above, byte for byte.
    bool same_ink(const uint8_t* rgba) const {
        if (found_.size() != prior_.ink.size()) return false;
        for (size_t i = 0; i < found_.size(); ++i) {
            byte_range r = found_[i];
            if (r.begin != prior_.ink[i].begin || r.end != prior_.ink[i].end) return false;
            if (std::memcmp(rgba + r.begin / 3 * 4, prior_rgba_ + r.begin / 3 * 4, (r.end - r.begin) / 3 * 4) != 0) return false;
        }
        return true;
    }

    size_t width_;
    scanline prior_, current_;
    std::vector<byte_range> found_, both_, paper_;
    std::vector<flate::stretch> zeros_;
    const uint8_t* prior_rgba_ = nullptr;
    filter last_filter_ = filter::up;
};

// Bytes on to `out`, its first refusal kept in `status`, nothing offered after it.
class recorded_sink final : public byte_sink {
public:
    recorded_sink(byte_sink& out, io::status& status) : out_(out), status_(status) {}
    bool write(const uint8_t* data, size_t size) override { return status_.write(out_, data, size); }

private:
    byte_sink& out_;
    io::status& status_;
};

}  // namespace

io::status write_image_data(const rgba_image& image, byte_sink& out) {
    io::status status;
    recorded_sink stream(out, status);
    flate::zlib_stream z(size_t(image.width) * 3 + 1, stream);
    row_stage rows(image.width);
    const bool hinted = bool(image.inked_blocks);
    for (int y = 0; y < image.height && status.ok(); ++y) {
        rows.add(image.row(y), hinted ? image.inked_blocks(y) : nullptr, hinted, z);
    }
    if (status.ok()) z.finish();
    return status;
}

io::status write_png(int width, int height, std::span<const uint8_t> image_data, byte_sink& out) {
    if (width <= 0 || height <= 0) return io::status::failure("an image needs a width and a height of at least one pixel");
    io::status status;
    recorded_sink file(out, status);
    write_header(width, height, file);
    for (size_t at = 0; at < image_data.size() && status.ok(); at += idat_size) {
        write_chunk(file, "IDAT", image_data.data() + at, std::min(idat_size, image_data.size() - at));
    }
    if (status.ok()) write_chunk(file, "IEND", nullptr, 0);
    return status;
}

}  // namespace png
