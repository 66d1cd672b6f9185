#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>

#include "png/png_writer.hpp"
#include "memory_sink.hpp"
#include "png_check.hpp"

namespace {

using png_check::bytes;

using test_support::memory_sink;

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

bytes encode(const png::rgba_image& image) {
    memory_sink data, file;
    EXPECT_EQ(png::write_image_data(image, data).message(), "");
    EXPECT_EQ(png::write_png(image.width, image.height, data.data, file).message(), "");
    return file.data;
}

bytes encode(const bytes& raster, int w, int h) {
    return encode({w, h, [&](int y) { return raster.data() + size_t(y) * w * 4; }});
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

// Failing in the header, in the image data, in the last chunk and in IEND: each time the
// writer stops, and says so with the reason the sink left.
TEST(png_writer, stops_at_the_first_failed_write_and_keeps_its_reason) {
    const int w = 640, h = 100;
    bytes raster = test_raster(w, h);
    png::rgba_image image{w, h, [&](int y) { return raster.data() + size_t(y) * w * 4; }};
    memory_sink data;
    ASSERT_TRUE(png::write_image_data(image, data).ok());
    const size_t whole = encode(image).size();
    for (size_t fail_after : {size_t(0), size_t(7), size_t(8), size_t(30), size_t(40), whole / 2, whole - 20, whole - 1}) {
        memory_sink file;
        file.fail_after = fail_after, file.fail_errno = ENOSPC;
        io::status s = png::write_png(w, h, data.data, file);
        EXPECT_LE(file.data.size(), fail_after);
        EXPECT_EQ(s.error(), ENOSPC) << "failing after " << fail_after;
    }
    for (size_t fail_after : {size_t(0), size_t(2), data.data.size() / 2, data.data.size() - 1}) {
        memory_sink refusing;
        refusing.fail_after = fail_after, refusing.fail_errno = EPIPE;
        EXPECT_EQ(png::write_image_data(image, refusing).error(), EPIPE) << "failing after " << fail_after;
        EXPECT_LE(refusing.data.size(), fail_after);
    }
}

TEST(png_writer, refuses_an_image_without_pixels) {
    for (auto [w, h] : {std::pair{0, 10}, {10, 0}, {0, 0}, {-1, 10}}) {
        memory_sink sink;
        EXPECT_FALSE(png::write_png(w, h, bytes{0x78, 0x9c}, sink).ok()) << w << " x " << h;
        EXPECT_TRUE(sink.data.empty());
    }
}

// Rows the writer takes as repeats without filtering: a row shared with the one above (as
// the page's unwritten rows are), an equal copy, and an all-black first row, which equals the
// zero row above the image. libpng must see every one of them.
TEST(png_writer, repeated_rows_decode_to_the_raster) {
    const int w = 257, h = 120;
    bytes raster = test_raster(w, h), black(size_t(w) * 4, 0);
    for (int x = 0; x < w; ++x) black[size_t(x) * 4 + 3] = 255;
    std::vector<const uint8_t*> row(h);
    for (int y = 0; y < h; ++y) {
        const uint8_t* own = raster.data() + size_t(y) * w * 4;
        row[size_t(y)] = y < 3 ? black.data() : y % 17 > 10 ? row[size_t(y - 1)] : y % 17 == 3 ? own - w * 4 : own;
    }
    png_check::image img = png_check::decode(encode({w, h, [&](int y) { return row[size_t(y)]; }}));
    ASSERT_EQ(img.width, w);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            for (int c = 0; c < 3; ++c) ASSERT_EQ(img.rgb[(size_t(y) * w + x) * 3 + c], row[size_t(y)][x * 4 + c]) << x << "," << y;
        }
    }
}

struct hint_case {
    const char* name;
    int width, height;
    bool extra_blocks;  // blocks without ink marked too, as a page may
};

void PrintTo(const hint_case& c, std::ostream* os) { *os << c.name; }

class png_writer_hinted : public testing::TestWithParam<hint_case> {};

// Told where rows may hold ink, the writer still writes every pixel: the blocks given are
// worked out here from the pixels, with or without blank ones besides, and null for white rows.
TEST_P(png_writer_hinted, libpng_decodes_the_raster_rgb) {
    const hint_case& c = GetParam();
    const int w = c.width, h = c.height;
    bytes raster = test_raster(w, h);
    const size_t words = (size_t(w) + 64 * 64 - 1) / (64 * 64);
    std::vector<uint64_t> blocks(words * size_t(h), 0);
    std::vector<char> white(size_t(h), 1);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = &raster[(size_t(y) * w + x) * 4];
            bool ink = (p[0] & p[1] & p[2]) != 255 || (c.extra_blocks && (x / 64) % 3 == 0);
            if (ink) blocks[size_t(y) * words + size_t(x / 64) / 64] |= uint64_t(1) << (x / 64 % 64), white[size_t(y)] = 0;
        }
    }
    png::rgba_image image{w, h, [&](int y) { return raster.data() + size_t(y) * w * 4; },
                          [&](int y) { return white[size_t(y)] ? nullptr : &blocks[size_t(y) * words]; }};
    png_check::image img = png_check::decode(encode(image));
    ASSERT_EQ(img.width, w);
    ASSERT_EQ(img.height, h);
    for (size_t i = 0; i < size_t(w) * h; ++i) {
        for (int c = 0; c < 3; ++c) ASSERT_EQ(img.rgb[i * 3 + c], raster[i * 4 + c]) << "pixel " << i % w << "," << i / w;
    }
}

INSTANTIATE_TEST_SUITE_P(
    blocks, png_writer_hinted,
    testing::Values(hint_case{"ink_blocks_only", 301, 120, false}, hint_case{"with_blank_blocks_too", 301, 120, true},
                    hint_case{"a_block_short_of_a_word", 64 * 63 + 5, 60, false},
                    hint_case{"more_than_64_blocks_a_row", 64 * 70 + 17, 60, false},
                    hint_case{"more_than_64_blocks_with_blank_ones", 64 * 70 + 17, 60, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The image data is cut into chunks of 32,768 bytes but the last, which holds the rest and
// is never empty; joined, the chunks give the data back.
TEST(png_writer, the_last_idat_holds_1_to_32768_bytes) {
    for (size_t size : {2 * png::idat_size + 1, 2 * png::idat_size, size_t(1)}) {
        bytes data(size);
        std::mt19937 bytes_of{unsigned(size)};
        for (auto& b : data) b = uint8_t(bytes_of());
        memory_sink file;
        ASSERT_TRUE(png::write_png(3, 2, data, file).ok());
        std::string error;
        auto chunks = png_check::chunks_of(file.data, error);
        const size_t idats = (size + png::idat_size - 1) / png::idat_size;
        ASSERT_EQ(chunks.size(), idats + 2) << size;
        bytes joined;
        for (size_t i = 1; i <= idats; ++i) {
            EXPECT_EQ(chunks[i].type, "IDAT");
            if (i < idats) EXPECT_EQ(chunks[i].data.size(), 32768u);
            joined.insert(joined.end(), chunks[i].data.begin(), chunks[i].data.end());
        }
        EXPECT_EQ(chunks[idats].data.size(), size - (idats - 1) * png::idat_size);
        EXPECT_EQ(joined, data);
        EXPECT_EQ(chunks.back().type, "IEND");
    }
}

}  // namespace
