/*
 * Takes PNG files apart for the tests and recomputes what a writer should have produced. One path
 * splits a file into CRC-checked chunks, joins the IDAT data and inflates it with two decoders
 * that must agree. A second path hands the whole file to libpng for its pixels. Separately, a
 * plain filter search gives the expected bytes of one row. Nothing is shared between calls;
 * failures come back as error text or empty results.
 */
#include "png_check.hpp"

#include <png.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "strict_inflate.hpp"

namespace png_check {

namespace {

uint32_t u32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

}  // namespace

std::vector<chunk> chunks_of(const bytes& file, std::string& error) {
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (file.size() < 8 || std::memcmp(file.data(), signature, 8) != 0) {
        error = "bad signature";
        return {};
    }
    std::vector<chunk> out;
    size_t at = 8;
    while (at < file.size()) {
        if (file.size() - at < 12) {
            error = "truncated chunk header";
            return {};
        }
        uint32_t len = u32(&file[at]);
        // At least 12 bytes remain here, so the subtraction cannot wrap, and a huge length is
        // refused before it is used as an offset.
        if (file.size() - at - 12 < len) {
            error = "truncated chunk";
            return {};
        }
        const uint8_t* type = &file[at + 4];
        // The CRC covers type and data but not the length: for an empty IEND that is 4 bytes, and
        // the chunk takes 12.
        uint32_t crc = uint32_t(crc32(0, type, 4 + len));
        if (crc != u32(type + 4 + len)) {
            error = "bad CRC";
            return {};
        }
        out.push_back({std::string(reinterpret_cast<const char*>(type), 4), bytes(type + 4, type + 4 + len)});
        at += 12 + len;
    }
    return out;
}

bytes inflate(const bytes& stream, std::string& error) {
    z_stream z{};
    inflateInit(&z);
    bytes out;
    bytes buffer(1 << 20);
    z.next_in = const_cast<uint8_t*>(stream.data());
    z.avail_in = uInt(stream.size());
    int rc;
    do {
        z.next_out = buffer.data();
        z.avail_out = uInt(buffer.size());
        // The z_stream argument makes lookup find zlib's function, not the one being defined.
        // Truncated input ends the loop with Z_BUF_ERROR.
        rc = inflate(&z, Z_NO_FLUSH);
        out.insert(out.end(), buffer.begin(), buffer.end() - z.avail_out);
    } while (rc == Z_OK);
    if (rc != Z_STREAM_END) error = "inflate: " + std::to_string(rc) + (z.msg ? std::string(" ") + z.msg : "");
    else if (z.avail_in != 0) error = std::to_string(z.avail_in) + " bytes after the stream";
    inflateEnd(&z);
    return out;
}

bytes inflated_image_data(const std::vector<chunk>& chunks) {
    bytes stream;
    for (const auto& c : chunks) {
        if (c.type == "IDAT") stream.insert(stream.end(), c.data.begin(), c.data.end());
    }
    std::string error;
    bytes out = inflate(stream, error);
    strict_inflate::result strict = strict_inflate::inflate(stream);
    return error.empty() && strict.error.empty() && strict.data == out ? out : bytes{};
}

image decode(const bytes& file) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    image out;
    if (!png_image_begin_read_from_memory(&img, file.data(), file.size())) return out;
    img.format = PNG_FORMAT_RGB;
    // PNG_IMAGE_SIZE depends on the format, so that is set first.
    out.rgb.resize(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, out.rgb.data(), 0, nullptr)) {
        png_image_free(&img);
        out.rgb.clear();
        return out;
    }
    out.width = int(img.width);
    out.height = int(img.height);
    return out;
}

namespace {

uint8_t reference_filtered(int type, const bytes& row, const bytes& prior, size_t i) {
    // Three bytes back is the same channel of the left pixel; prior must be at least as long as
    // row.
    int x = row[i], a = i >= 3 ? row[i - 3] : 0, b = prior[i], c = i >= 3 ? prior[i - 3] : 0;
    int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    // With a=10, b=20, c=15: p=15, the distances are 5, 5, 0, and c is chosen.
    int paeth = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
    int predictions[5] = {0, a, b, (a + b) / 2, paeth};
    // Wraps modulo 256: 5 predicted as 10 gives 251.
    return uint8_t(x - predictions[type]);
}

}  // namespace

bytes reference_filter_row(const bytes& row, const bytes& prior) {
    int best = -1;
    long best_sum = 0;
    for (int type : {2, 4, 0, 1, 3}) {  // Up, Paeth, None, Sub, Average; ties keep the earlier
        long sum = 0;
        for (size_t i = 0; i < row.size(); ++i) {
            uint8_t v = reference_filtered(type, row, prior, i);
            // Counts bytes as signed magnitudes, so 251 costs 5.
            sum += v < 128 ? v : 256 - v;
        }
        if (best < 0 || sum < best_sum) best = type, best_sum = sum;
    }
    bytes out = {uint8_t(best)};
    for (size_t i = 0; i < row.size(); ++i) out.push_back(reference_filtered(best, row, prior, i));
    return out;
}

bytes read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as empty.
    return bytes(std::istreambuf_iterator<char>(in), {});
}

}  // namespace png_check
