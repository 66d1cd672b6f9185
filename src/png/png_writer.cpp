#include "png/png_writer.hpp"

#include <zlib.h>

#include <cstring>
#include <vector>

#include "png/deflate.hpp"
#include "png/row_filter.hpp"

namespace png {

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

bool write_header(const rgba_image& image, byte_sink& out) {
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    uint8_t ihdr[13] = {};
    put_u32(ihdr, uint32_t(image.width));
    put_u32(ihdr + 4, uint32_t(image.height));
    ihdr[8] = 8;  // bit depth
    ihdr[9] = 2;  // truecolour; compression, filter and interlace methods stay 0
    return out.write(signature, 8) && write_chunk(out, "IHDR", ihdr, sizeof ihdr);
}

// The zlib stream cut into IDAT chunks. A full chunk is written only once more bytes come,
// so that the last one is never empty.
class idat_chunks final : public byte_sink {
public:
    explicit idat_chunks(byte_sink& out) : out_(out), chunk_(idat_size) {}

    bool write(const uint8_t* data, size_t size) override {
        while (size > 0) {
            if (used_ == idat_size && !emit()) return false;
            size_t n = std::min(size, idat_size - used_);
            std::memcpy(chunk_.data() + used_, data, n);
            used_ += n, data += n, size -= n;
        }
        return true;
    }
    bool finish() { return emit(); }

private:
    bool emit() {
        bool ok = write_chunk(out_, "IDAT", chunk_.data(), used_);
        used_ = 0;
        return ok;
    }

    byte_sink& out_;
    std::vector<uint8_t> chunk_;
    size_t used_ = 0;
};

// Compiled for AVX2 too, where the loop vectorises into byte shuffles.
__attribute__((target_clones("avx2", "default"))) void rgba_to_rgb(const uint8_t* __restrict rgba, int width,
                                                                   uint8_t* __restrict rgb) {
    for (int x = 0; x < width; ++x, rgba += 4, rgb += 3) rgb[0] = rgba[0], rgb[1] = rgba[1], rgb[2] = rgba[2];
}

// RGBA rows, top to bottom, into the encoder: a row equal to the one above is a repeated row
// and costs nothing more; any other is filtered straight into the encoder's window.
class row_stage {
public:
    explicit row_stage(int width) : width_(width), prior_(size_t(width) * 3, 0), current_(size_t(width) * 3) {}

    bool add(const uint8_t* rgba, zlib_encoder& z) {
        bool repeats = prior_rgba_ && (rgba == prior_rgba_ || std::memcmp(rgba, prior_rgba_, size_t(width_) * 4) == 0);
        prior_rgba_ = rgba;
        if (repeats) return z.add_repeated_row();
        rgba_to_rgb(rgba, width_, current_.data());
        filter_row(current_.data(), prior_.data(), current_.size(), z.row_buffer());
        prior_.swap(current_);
        return z.add_row();
    }

private:
    int width_;
    std::vector<uint8_t> prior_, current_;
    const uint8_t* prior_rgba_ = nullptr;
};

bool write_image(const rgba_image& image, byte_sink& out) {
    if (!write_header(image, out)) return false;
    idat_chunks idat(out);
    zlib_encoder z(size_t(image.width) * 3 + 1, idat);
    row_stage rows(image.width);
    for (int y = 0; y < image.height; ++y) {
        if (!rows.add(image.row(y), z)) return false;
    }
    return z.finish() && idat.finish() && write_chunk(out, "IEND", nullptr, 0);
}

}  // namespace

bool write_png(const rgba_image& image, byte_sink& out, std::string& error) {
    if (image.width <= 0 || image.height <= 0) {
        error = "an image needs a width and a height of at least one pixel";
        return false;
    }
    if (!write_image(image, out)) {
        error = "the image data could not be written out";
        return false;
    }
    return true;
}

}  // namespace png
