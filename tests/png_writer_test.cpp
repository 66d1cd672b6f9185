#include <gtest/gtest.h>

#include <random>

#include "png/png_writer.hpp"
#include "png_check.hpp"

namespace {

using png_check::bytes;

struct memory_sink final : png::byte_sink {
    bytes data;
    size_t fail_after = SIZE_MAX;  // bytes accepted before writes fail
    bool write(const uint8_t* p, size_t n) override {
        if (data.size() + n > fail_after) return false;
        data.insert(data.end(), p, p + n);
        return true;
    }
};

// An RGBA image with white paper, noise blocks, gradients and repeated rows, so that every
// filter type wins somewhere; alpha is 255 as on a sheet.
bytes test_raster(int w, int h) {
    bytes px(size_t(w) * h * 4, 255);
    std::mt19937 rng(3);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(size_t(y) * w + x) * 4];
            if (y % 50 < 10) continue;  // white, and equal to the row above
            if (y % 50 == 20) {  // near zero under noise: None
                p[0] = p[1] = p[2] = uint8_t(x % 2);
                continue;
            }
            if (y % 50 == 30) {  // each byte the mean of its left and upper neighbours: Average
                for (int c = 0; c < 3; ++c) p[c] = uint8_t(((x > 0 ? p[c - 4] : 0) + p[c - 4 * w]) / 2);
                continue;
            }
            if (y % 50 == 19 || (x < w / 3 && y % 7 == 0)) p[0] = p[1] = p[2] = uint8_t(rng());
            if (x >= w / 3 && x < 2 * w / 3) p[0] = uint8_t(x), p[1] = uint8_t(y), p[2] = uint8_t(x + y);
            if (x >= 2 * w / 3 && (x / 9 + y / 9) % 2) p[0] = p[1] = p[2] = 0;
        }
    }
    return px;
}

bytes encode(const bytes& raster, int w, int h) {
    memory_sink sink;
    std::string error;
    EXPECT_TRUE(png::write_png({w, h, [&](int y) { return raster.data() + size_t(y) * w * 4; }}, sink, error)) << error;
    return sink.data;
}

TEST(png_writer, libpng_decodes_the_raster_rgb) {
    const int w = 301, h = 203;
    bytes raster = test_raster(w, h);
    png_check::image img = png_check::decode(encode(raster, w, h));
    ASSERT_EQ(img.width, w);
    ASSERT_EQ(img.height, h);
    for (size_t i = 0; i < size_t(w) * h; ++i) {
        for (int c = 0; c < 3; ++c) ASSERT_EQ(img.rgb[i * 3 + c], raster[i * 4 + c]) << "pixel " << i;
    }
}

TEST(png_writer, writes_ihdr_idats_of_32768_bytes_and_iend_only) {
    const int w = 640, h = 480;
    bytes raster(size_t(w) * h * 4);
    std::mt19937 rng(5);
    for (auto& b : raster) b = uint8_t(rng());  // incompressible: many IDAT chunks
    std::string error;
    auto chunks = png_check::chunks_of(encode(raster, w, h), error);
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_GE(chunks.size(), 4u);
    EXPECT_EQ(chunks.front().type, "IHDR");
    EXPECT_EQ(chunks.front().data, (bytes{0, 0, 2, 128, 0, 0, 1, 224, 8, 2, 0, 0, 0}));
    EXPECT_EQ(chunks.back().type, "IEND");
    EXPECT_TRUE(chunks.back().data.empty());
    for (size_t i = 1; i + 1 < chunks.size(); ++i) {
        EXPECT_EQ(chunks[i].type, "IDAT");
        if (i + 2 < chunks.size()) EXPECT_EQ(chunks[i].data.size(), 32768u) << "chunk " << i;
        EXPECT_GE(chunks[i].data.size(), 1u);
    }
    bytes stream;
    for (size_t i = 1; i + 1 < chunks.size(); ++i) stream.insert(stream.end(), chunks[i].data.begin(), chunks[i].data.end());
    EXPECT_EQ(stream[0], 0x78);
    EXPECT_EQ(stream[1], 0x9c);
}

// Every row's filter type is the one the selection rule gives for the unfiltered rows.
TEST(png_writer, filters_every_row_by_the_selection_rule) {
    const int w = 301, h = 203;
    bytes raster = test_raster(w, h);
    std::string error;
    bytes data = png_check::inflated_image_data(png_check::chunks_of(encode(raster, w, h), error));
    ASSERT_EQ(data.size(), size_t(h) * (w * 3 + 1));
    bytes prior(size_t(w) * 3, 0), row(size_t(w) * 3);
    int types_seen = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) std::copy_n(&raster[(size_t(y) * w + x) * 4], 3, &row[size_t(x) * 3]);
        bytes expected = png_check::reference_filter_row(row, prior);
        ASSERT_TRUE(std::equal(expected.begin(), expected.end(), data.begin() + long(y) * (w * 3 + 1))) << "row " << y;
        types_seen |= 1 << expected[0];
        prior = row;
    }
    EXPECT_EQ(types_seen, 0x1f) << "the test image should make every filter type win somewhere";
}

TEST(png_writer, stops_at_the_first_failed_write) {
    const int w = 64, h = 64;
    bytes raster = test_raster(w, h);
    for (size_t fail_after : {0, 7, 8, 30, 40}) {
        memory_sink sink;
        sink.fail_after = fail_after;
        std::string error;
        EXPECT_FALSE(png::write_png({w, h, [&](int y) { return raster.data() + size_t(y) * w * 4; }}, sink, error));
        EXPECT_LE(sink.data.size(), fail_after);
    }
}

}  // namespace
