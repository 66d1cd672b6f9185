#include "png/png_writer.hpp"

#include <zlib.h>

#include <cstring>
#include <vector>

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

// Compiled for AVX2 too, where the loop vectorises into byte shuffles.
__attribute__((target_clones("avx2", "default"))) void rgba_to_rgb(const uint8_t* __restrict rgba, int width,
                                                                   uint8_t* __restrict rgb) {
    for (int x = 0; x < width; ++x, rgba += 4, rgb += 3) rgb[0] = rgba[0], rgb[1] = rgba[1], rgb[2] = rgba[2];
}

}  // namespace

row_encoder::row_encoder(int width)
    : width_(width), prior_(size_t(width) * 3, 0), current_(size_t(width) * 3), filtered_(size_t(width) * 3 + 1),
      repeated_(size_t(width) * 3 + 1, 0) {
    repeated_[0] = uint8_t(filter::up);
}

const std::vector<uint8_t>& row_encoder::next(const uint8_t* rgba) {
    // A row equal to the one above takes Up, whose bytes are all zero: no other filter can do
    // better, and nothing needs converting. Rows the page never wrote share one buffer.
    bool repeats = prior_rgba_ && (rgba == prior_rgba_ || std::memcmp(rgba, prior_rgba_, size_t(width_) * 4) == 0);
    prior_rgba_ = rgba;
    if (repeats) return repeated_;
    rgba_to_rgb(rgba, width_, current_.data());
    filter_row(current_.data(), prior_.data(), current_.size(), filtered_.data());
    prior_.swap(current_);
    return filtered_;
}

namespace {

// The zlib stream, cut into IDAT chunks as it comes out of the compressor.
class idat_stream {
public:
    explicit idat_stream(byte_sink& out) : out_(out), chunk_(idat_size) {
        ok_ = deflateInit2(&z_, 6, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) == Z_OK;
        z_.next_out = chunk_.data();
        z_.avail_out = uInt(idat_size);
    }
    ~idat_stream() { deflateEnd(&z_); }

    bool started() const { return ok_; }
    bool sink_failed() const { return sink_failed_; }

    bool add(const uint8_t* data, size_t size, bool last) {
        z_.next_in = const_cast<uint8_t*>(data);
        z_.avail_in = uInt(size);
        int flush = last ? Z_FINISH : Z_NO_FLUSH;
        for (;;) {
            int rc = deflate(&z_, flush);
            if (rc == Z_STREAM_ERROR) return false;
            if (z_.avail_out == 0 && !emit(idat_size)) return false;
            if (rc == Z_STREAM_END) return emit(idat_size - z_.avail_out);
            if (!last && z_.avail_in == 0 && z_.avail_out > 0) return true;
        }
    }

private:
    bool emit(size_t size) {
        if (size > 0 && !write_chunk(out_, "IDAT", chunk_.data(), size)) {
            sink_failed_ = true;
            return false;
        }
        z_.next_out = chunk_.data();
        z_.avail_out = uInt(idat_size);
        return true;
    }

    byte_sink& out_;
    z_stream z_{};
    std::vector<uint8_t> chunk_;
    bool ok_ = false;
    bool sink_failed_ = false;
};

}  // namespace

bool write_png(const rgba_image& image, byte_sink& out, std::string& error) {
    row_encoder rows(image.width);
    idat_stream idat(out);
    if (!idat.started()) {
        error = "cannot start the compressor";
        return false;
    }
    if (!write_header(image, out)) return false;
    for (int y = 0; y < image.height; ++y) {
        const auto& filtered = rows.next(image.row(y));
        if (!idat.add(filtered.data(), filtered.size(), y + 1 == image.height)) {
            if (!idat.sink_failed()) error = "compression failed";
            return false;
        }
    }
    if (image.height == 0 && !idat.add(nullptr, 0, true)) return false;
    return write_chunk(out, "IEND", nullptr, 0);
}

}  // namespace png
