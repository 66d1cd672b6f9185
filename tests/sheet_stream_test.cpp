// The five sheets' zlib streams against zlib level 6 on the same filtered rows: both
// readers take each stream, and each is at most 0.975 of zlib's size (they are about 0.965;
// a matcher that stops short of 258 or codes 258 as 284 would make them 2.5% larger).
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "backends/raster_sheet.hpp"
#include "png/png_writer.hpp"
#include "png_check.hpp"
#include "strict_inflate.hpp"

namespace {

using bytes = std::vector<uint8_t>;

struct memory_sink final : io::byte_sink {
    bytes data;
    bool write(const uint8_t* p, size_t n) override {
        data.insert(data.end(), p, p + n);
        return true;
    }
};

bytes zlib_level_6(const bytes& rows) {
    uLongf size = compressBound(uLong(rows.size()));
    bytes out(size);
    EXPECT_EQ(compress2(out.data(), &size, rows.data(), uLong(rows.size()), 6), Z_OK);
    out.resize(size);
    return out;
}

class sheet_stream : public testing::TestWithParam<int> {};

TEST_P(sheet_stream, is_read_back_by_both_readers_and_beats_zlib_level_6) {
    auto s = backends::draw_raster_sheet(design::sheet_shapes(GetParam()), std::string(SOURCE_DIR) + "/assets/iosevka-heavy.ttf");
    ASSERT_EQ(s.font_error, "");
    const raster::page& pg = s.dc.pixels();
    memory_sink file, stream;
    std::string error;
    ASSERT_TRUE(png::write_png({pg.width(), pg.height(), [&pg](int y) { return pg.row(y); }}, file, error, &stream)) << error;
    bytes rows = png_check::inflate(stream.data, error);
    ASSERT_EQ(error, "");
    ASSERT_EQ(rows.size(), size_t(pg.width() * 3 + 1) * size_t(pg.height()));
    strict_inflate::result strict = strict_inflate::inflate(stream.data);
    ASSERT_EQ(strict.error, "");
    EXPECT_TRUE(strict.data == rows) << "the strict reader's rows differ from zlib's";
    size_t zlib_size = zlib_level_6(rows).size();
    EXPECT_LE(double(stream.data.size()), 0.975 * double(zlib_size)) << stream.data.size() << " bytes, zlib " << zlib_size;
}

INSTANTIATE_TEST_SUITE_P(layers, sheet_stream, testing::Range(0, 5));

}  // namespace
