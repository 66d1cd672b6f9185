// The matcher's window holds the whole 32 KiB before the row being parsed, also just after it
// has moved along. Rows of 32 KiB that begin with the same 8 bytes, then a byte of their own,
// random bytes and zeros: every row after the first begins with a match of those 8 bytes at
// distance 32,768, also the fifth row and the eighth, before which the window moves, whose
// match reaches back to the oldest byte the window kept. A window one byte short reads before
// its buffer there (the sanitizers catch it) and finds only the last 7 bytes, a byte later.
#include <gtest/gtest.h>

#include <random>

#include "memory_sink.hpp"
#include "deflate/zlib_stream.hpp"
#include "png_check.hpp"
#include "strict_inflate.hpp"

namespace {

using bytes = std::vector<uint8_t>;

TEST(match_window, keeps_all_32_KiB_as_it_moves) {
    constexpr size_t row_size = 32768;
    constexpr int rows = 8;
    const bytes prefix = {1, 's', 't', 'e', 'n', 'c', 'i', 'l'};
    std::mt19937 rng(32);
    test_support::memory_sink sink;
    flate::zlib_stream z(row_size, sink);
    bytes want;
    for (int i = 0; i < rows; ++i) {
        bytes row = prefix;
        row.push_back(uint8_t(0x80 + i));
        while (row.size() < 108) row.push_back(uint8_t(1 + rng() % 255));
        row.resize(row_size, 0);
        std::copy(row.begin(), row.end(), z.row_buffer());
        ASSERT_TRUE(z.add_row());
        want.insert(want.end(), row.begin(), row.end());
    }
    ASSERT_TRUE(z.finish());
    std::string error;
    EXPECT_TRUE(png_check::inflate(sink.data, error) == want) << error;
    strict_inflate::result strict = strict_inflate::inflate(sink.data);
    ASSERT_EQ(strict.error, "");
    EXPECT_TRUE(strict.data == want);
    EXPECT_EQ(strict.tokens.matches[prefix.size()], uint64_t(rows - 1));
    EXPECT_EQ(strict.tokens.matches[prefix.size() - 1], 0u);
}

}  // namespace

// Repeated rows are written back into the window only as far as a match can reach them. A
// row ends in three bytes found again in a later row, followed there by what the repeated
// rows after the first hold, filter type 2 and zeros: the match must cover all 258 bytes,
// 255 of them the repeated rows', read from a window that has moved and held other bytes.
TEST(match_window, holds_the_repeated_rows_as_far_as_a_match_reaches) {
    constexpr size_t row_size = 260;  // a repeated row: 2, a literal 0, then one match of 258
    std::mt19937 rng(258);
    test_support::memory_sink sink;
    flate::zlib_stream z(row_size, sink);
    bytes want;
    auto add = [&](const bytes& row) {
        std::copy(row.begin(), row.end(), z.row_buffer());
        ASSERT_TRUE(z.add_row());
        want.insert(want.end(), row.begin(), row.end());
    };
    auto random_row = [&] {
        bytes row(row_size);
        for (uint8_t& b : row) b = uint8_t(1 + rng() % 255);
        return row;
    };
    for (int i = 0; i < 600; ++i) add(random_row());  // 156 KB: the window moves
    bytes last = random_row();
    last[row_size - 3] = 'a', last[row_size - 2] = 'b', last[row_size - 1] = 'c';
    add(last);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(z.add_repeated_row());
        want.push_back(2);
        want.insert(want.end(), row_size - 1, 0);
    }
    bytes later = random_row();
    later[1] = 'a', later[2] = 'b', later[3] = 'c', later[4] = 2;
    std::fill(later.begin() + 5, later.begin() + 5 + 254, 0);
    add(later);
    ASSERT_TRUE(z.finish());
    strict_inflate::result strict = strict_inflate::inflate(sink.data);
    ASSERT_EQ(strict.error, "");
    EXPECT_TRUE(strict.data == want);
    EXPECT_EQ(strict.tokens.matches[258], 3u + 1u);  // the repeated rows' and the one across them
}
