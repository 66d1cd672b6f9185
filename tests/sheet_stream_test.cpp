// The five sheets' zlib streams against zlib level 6 on the same filtered rows: both
// readers take each stream, and each is at most 0.975 of zlib's size (they are about 0.965;
// a matcher that stops short of 258 or codes 258 as 284 would make them 2.5% larger).
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "outputs/sheet.hpp"
#include "png_check.hpp"
#include "strict_inflate.hpp"

namespace {

using bytes = std::vector<uint8_t>;


bytes zlib_level_6(const bytes& rows) {
    uLongf size = compressBound(uLong(rows.size()));
    bytes out(size);
    EXPECT_EQ(compress2(out.data(), &size, rows.data(), uLong(rows.size()), 6), Z_OK);
    out.resize(size);
    return out;
}

class sheet_stream : public testing::TestWithParam<int> {};

TEST_P(sheet_stream, is_read_back_by_both_readers_and_beats_zlib_level_6) {
    const outputs::sheet s(GetParam(), {}, std::string(SOURCE_DIR) + "/assets/iosevka-heavy.ttf");
    ASSERT_EQ(s.label().font.message(), "");
    const outputs::sheet::image& image = s.raster();
    std::string error;
    bytes rows = png_check::inflate(image.data, error);
    ASSERT_EQ(error, "");
    ASSERT_EQ(rows.size(), size_t(image.width * 3 + 1) * size_t(image.height));
    strict_inflate::result strict = strict_inflate::inflate(image.data);
    ASSERT_EQ(strict.error, "");
    EXPECT_TRUE(strict.data == rows) << "the strict reader's rows differ from zlib's";
    size_t zlib_size = zlib_level_6(rows).size();
    EXPECT_LE(double(image.data.size()), 0.975 * double(zlib_size)) << image.data.size() << " bytes, zlib " << zlib_size;
}

INSTANTIATE_TEST_SUITE_P(layers, sheet_stream, testing::Range(0, 5));

}  // namespace
