#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>

#include "png/png_writer.hpp"
#include "io/status.hpp"
#include "png_check.hpp"

namespace {

using png_check::bytes;

struct memory_sink final : io::byte_sink {
    bytes data;
    size_t fail_after = SIZE_MAX;  // bytes accepted before writes fail
    int fail_errno = 0;            // left in errno by a failed write, as a system call would
    bool write(const uint8_t* p, size_t n) override {
        if (data.size() + n > fail_after) {
            if (fail_errno != 0) errno = fail_errno;
            return false;
        }
        data.insert(data.end(), p, p + n);
        return true;
    }
};

TEST(status, keeps_the_first_failure_and_its_errno) {
    io::status s;
    EXPECT_TRUE(s.ok());
    EXPECT_EQ(s.message(), "");
    EXPECT_FALSE(s.fail(ENOSPC));
    EXPECT_FALSE(s.fail(EIO));
    EXPECT_EQ(s.error(), ENOSPC);
    EXPECT_EQ(s.message(), std::strerror(ENOSPC));
    io::status unknown, taken;
    unknown.fail(0);
    EXPECT_EQ(unknown.error(), EIO);  // a failure is never lost for want of a reason
    EXPECT_TRUE(taken.fail(io::status{}));
    EXPECT_TRUE(taken.ok());
    EXPECT_FALSE(taken.fail(s));
    EXPECT_EQ(taken.error(), ENOSPC);
}

// Through a status, a sink's refusal is recorded with the errno it left, EIO without one, and
// nothing reaches the sink after it.
TEST(status, writes_until_the_sink_refuses_and_keeps_its_errno) {
    const uint8_t b[4] = {1, 2, 3, 4};
    for (int err : {EFBIG, 0}) {
        memory_sink sink;
        sink.fail_after = 6, sink.fail_errno = err;
        io::status s;
        errno = EPERM;  // left over from elsewhere: not the sink's reason
        EXPECT_TRUE(s.write(sink, b, 4));
        EXPECT_FALSE(s.write(sink, b, 4));
        sink.fail_after = SIZE_MAX;
        EXPECT_FALSE(s.write(sink, b, 4));
        EXPECT_EQ(sink.data.size(), 4u);
        EXPECT_EQ(s.error(), err != 0 ? err : EIO);
    }
}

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

// Failing in the header, in the image data, in the last chunk and in IEND: each time the
// writer stops and says so.
TEST(png_writer, stops_at_the_first_failed_write_and_says_so) {
    const int w = 640, h = 100;
    bytes raster = test_raster(w, h);
    size_t whole = encode(raster, w, h).size();
    for (size_t fail_after : {size_t(0), size_t(7), size_t(8), size_t(30), size_t(40), whole / 2, whole - 20, whole - 1}) {
        memory_sink sink;
        sink.fail_after = fail_after;
        std::string error;
        EXPECT_FALSE(png::write_png({w, h, [&](int y) { return raster.data() + size_t(y) * w * 4; }}, sink, error));
        EXPECT_LE(sink.data.size(), fail_after);
        EXPECT_NE(error, "") << "failing after " << fail_after;
    }
}

// The reason the file gave reaches the error, also when the copy fails later for another.
TEST(png_writer, names_the_files_reason) {
    const int w = 640, h = 100;
    bytes raster = test_raster(w, h);
    png::rgba_image image{w, h, [&](int y) { return raster.data() + size_t(y) * w * 4; }};
    for (size_t fail_after : {size_t(0), size_t(30), size_t(5000)}) {
        memory_sink out, copy;
        out.fail_after = fail_after, out.fail_errno = ENOSPC;
        copy.fail_after = 6000, copy.fail_errno = EPIPE;
        std::string error;
        EXPECT_FALSE(png::write_png(image, out, error, &copy));
        EXPECT_NE(error.find(std::strerror(ENOSPC)), std::string::npos) << error << " failing after " << fail_after;
    }
}

// The copy of the zlib stream is the IDAT data joined, and it stays whole when the file
// fails anywhere, as the file does when the copy fails.
TEST(png_writer, copies_its_stream_whole_whichever_sink_fails) {
    const int w = 640, h = 100;
    bytes raster = test_raster(w, h);
    png::rgba_image image{w, h, [&](int y) { return raster.data() + size_t(y) * w * 4; }};
    bytes file = encode(raster, w, h);
    std::string error;
    bytes stream;
    for (const auto& c : png_check::chunks_of(file, error)) {
        if (c.type == "IDAT") stream.insert(stream.end(), c.data.begin(), c.data.end());
    }
    for (size_t fail_after : {size_t(0), size_t(30), file.size() / 2, file.size() - 1, SIZE_MAX}) {
        memory_sink out, copy;
        out.fail_after = fail_after;
        EXPECT_EQ(png::write_png(image, out, error, &copy), fail_after == SIZE_MAX) << fail_after;
        EXPECT_EQ(copy.data, stream) << "the file failing after " << fail_after;
        memory_sink whole, failing_copy;
        failing_copy.fail_after = fail_after == SIZE_MAX ? 0 : fail_after;
        EXPECT_TRUE(png::write_png(image, whole, error, &failing_copy)) << error;
        EXPECT_EQ(whole.data, file) << "the copy failing after " << failing_copy.fail_after;
    }
}

TEST(png_writer, refuses_an_image_without_pixels) {
    bytes raster(4 * 10, 255);
    for (auto [w, h] : {std::pair{0, 10}, {10, 0}, {0, 0}, {-1, 10}}) {
        memory_sink sink;
        std::string error;
        EXPECT_FALSE(png::write_png({w, h, [&](int) { return raster.data(); }}, sink, error)) << w << " x " << h;
        EXPECT_TRUE(sink.data.empty());
        EXPECT_NE(error, "");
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
    memory_sink sink;
    std::string error;
    ASSERT_TRUE(png::write_png({w, h, [&](int y) { return row[size_t(y)]; }}, sink, error)) << error;
    png_check::image img = png_check::decode(sink.data);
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
    memory_sink sink;
    std::string error;
    ASSERT_TRUE(png::write_png(image, sink, error)) << error;
    png_check::image img = png_check::decode(sink.data);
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

// Searches for an image whose zlib stream is `target` bytes: random bytes in the first k of
// its RGB bytes, white paper after them, k found by stepping towards the target.
bytes file_with_stream_of(size_t target) {
    const int w = 200, h = int(target / 600) + 20;
    for (unsigned seed = 1; seed < 100; ++seed) {
        long k = long(target), last_step = 0;
        for (int tries = 0; tries < 200; ++tries) {
            bytes raster(size_t(w) * h * 4, 255);
            std::mt19937 rng(seed);
            for (long i = 0; i < k; ++i) raster[size_t(i / 3 * 4 + i % 3)] = uint8_t(rng());
            bytes file = encode(raster, w, h);
            std::string error;
            size_t size = 0;
            for (const auto& c : png_check::chunks_of(file, error)) size += c.type == "IDAT" ? c.data.size() : 0;
            if (size == target) return file;
            long step = long(target) - long(size);
            if (std::abs(step) <= 2) step = step > 0 ? 1 : -1;
            if (last_step * step < 0 && std::abs(step) == 1) break;  // stepped over it: another seed
            k += step, last_step = step;
        }
    }
    ADD_FAILURE() << "no image found with a stream of " << target << " bytes";
    return {};
}

TEST(png_writer, the_last_idat_holds_1_to_32768_bytes) {
    for (size_t target : {2 * png::idat_size + 1, 2 * png::idat_size}) {
        std::string error;
        auto chunks = png_check::chunks_of(file_with_stream_of(target), error);
        size_t idats = (target + png::idat_size - 1) / png::idat_size;
        ASSERT_EQ(chunks.size(), idats + 2) << target;
        for (size_t i = 1; i < idats; ++i) EXPECT_EQ(chunks[i].data.size(), 32768u);
        EXPECT_EQ(chunks[idats].data.size(), target - (idats - 1) * png::idat_size);
        EXPECT_EQ(chunks.back().type, "IEND");
        EXPECT_FALSE(png_check::inflated_image_data(chunks).empty());
    }
}

}  // namespace
