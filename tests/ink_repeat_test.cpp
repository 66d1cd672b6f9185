// The PNG writer passes a row as a repeat of the one above, without filtering it, when its
// ink lies in the same byte ranges and is the same there. Rows that share their ranges and
// differ in one pixel of one range, wherever it is, must still be written as themselves.
#include <gtest/gtest.h>

#include "memory_sink.hpp"
#include "png/png_writer.hpp"
#include "png_check.hpp"

namespace {

using bytes = std::vector<uint8_t>;

constexpr int width = 300;

// A white RGBA row with grey ink over the pixel ranges [from, to).
bytes inked_row(const std::vector<std::pair<int, int>>& ranges) {
    bytes row(size_t(width) * 4, 255);
    for (auto [from, to] : ranges) {
        for (int x = from; x < to; ++x) row[size_t(x) * 4] = row[size_t(x) * 4 + 1] = row[size_t(x) * 4 + 2] = uint8_t(x % 200);
    }
    return row;
}

TEST(ink_repeat, a_row_differing_anywhere_in_its_ink_is_not_a_repeat) {
    const std::vector<std::pair<int, int>> ranges = {{10, 50}, {100, 164}, {230, 290}};
    for (auto [from, to] : ranges) {
        for (int x : {from, (from + to) / 2, to - (to - from) / 4, to - 1}) {
            SCOPED_TRACE("pixel " + std::to_string(x) + " differs");
            std::vector<bytes> rows(4, inked_row(ranges));
            rows[2][size_t(x) * 4 + 1] ^= 0x40;  // green only: the pixel stays ink
            test_support::memory_sink data, file;
            const int height = int(rows.size());
            ASSERT_EQ(png::write_image_data({width, height, [&](int y) { return rows[size_t(y)].data(); }}, data).message(), "");
            ASSERT_EQ(png::write_png(width, height, data.data, file).message(), "");
            png_check::image img = png_check::decode(file.data);
            ASSERT_EQ(img.width, width);
            for (size_t y = 0; y < rows.size(); ++y) {
                for (int p = 0; p < width; ++p) {
                    for (int c = 0; c < 3; ++c) {
                        ASSERT_EQ(img.rgb[(y * width + size_t(p)) * 3 + size_t(c)], rows[y][size_t(p) * 4 + size_t(c)])
                            << "pixel " << p << " of row " << y;
                    }
                }
            }
        }
    }
}

}  // namespace
