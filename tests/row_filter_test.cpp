#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

#include "png/row_filter.hpp"
#include "png_check.hpp"

namespace {

using bytes = std::vector<uint8_t>;

using png_check::reference_filter_row;

// The filtered row, which every guess of the filter must give alike, whatever the buffer held.
bytes filter(const bytes& row, const bytes& prior, std::vector<png::byte_range> inked = {}) {
    if (inked.empty()) inked = {{0, row.size()}};
    bytes first;
    for (int guess = 0; guess < 5; ++guess) {
        bytes out(row.size() + 1, 0x5a);
        png::filter chosen = png::filter_row(row.data(), prior.data(), row.size(), inked, out.data(), png::filter(guess));
        EXPECT_EQ(int(chosen), out[0]);
        if (guess == 0) first = out;
        EXPECT_EQ(out, first) << "guess " << guess;
    }
    return first;
}

struct crafted {
    const char* name;
    bytes row, prior;
    int type;
};

void PrintTo(const crafted& c, std::ostream* os) { *os << c.name; }

class row_filter_choice : public testing::TestWithParam<crafted> {};

TEST_P(row_filter_choice, picks_the_expected_filter) {
    const auto& c = GetParam();
    bytes got = filter(c.row, c.prior);
    EXPECT_EQ(got[0], c.type);
    EXPECT_EQ(got, reference_filter_row(c.row, c.prior));
}

bytes repeat(size_t n, uint8_t v) { return bytes(n, v); }

bytes ramp(size_t n) {
    bytes r(n);
    for (size_t i = 0; i < n; ++i) r[i] = uint8_t(i / 3 * 7);
    return r;
}

INSTANTIATE_TEST_SUITE_P(
    rows, row_filter_choice,
    testing::Values(
        // White paper as the first row: Paeth and Sub both leave 255 only in the first pixel;
        // they tie, and Paeth, tried earlier, keeps the choice.
        crafted{"white_first_row_takes_paeth", repeat(60, 255), repeat(60, 0), 4},
        crafted{"row_equal_to_the_one_above_takes_up", ramp(60), ramp(60), 2},
        crafted{"all_zero_ties_everywhere_and_up_comes_first", repeat(30, 0), repeat(30, 0), 2},
        crafted{"small_values_take_none", bytes{1, 0, 1, 0, 1, 0, 1, 0, 1}, bytes{100, 200, 100, 200, 100, 200, 100, 200, 100}, 0},
        crafted{"a_ramp_under_a_different_row_takes_sub", ramp(48), repeat(48, 77), 1},
        crafted{"halfway_values_take_average", bytes{100, 100, 100, 150, 150, 150, 175, 175, 175}, bytes(9, 200), 3},
        crafted{"shorter_than_a_pixel_ties_up_with_paeth", bytes{5, 250}, bytes{5, 0}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// Random rows of every length around the vector width, mostly white with sparse ink as on
// a sheet, so that blank blocks, ink blocks and the tails all occur.
TEST(row_filter, agrees_with_the_plain_definition_on_random_rows) {
    std::mt19937 rng(7);
    for (int trial = 0; trial < 3000; ++trial) {
        size_t len = 1 + rng() % 120;
        bytes row(len), prior(len);
        int density = int(rng() % 4);
        for (size_t i = 0; i < len; ++i) {
            row[i] = rng() % 4 < unsigned(density) ? uint8_t(rng()) : 255;
            prior[i] = rng() % 4 < unsigned(density) ? uint8_t(rng()) : 255;
        }
        if (trial % 7 == 0) prior = row;
        ASSERT_EQ(filter(row, prior), reference_filter_row(row, prior)) << "trial " << trial;
    }
}

// White rows with ink in random ranges, some overlapping, some touching the row's ends, some
// one value in both rows as inside a stroke, and the filter told only where the ink is: it
// must give what reading everything gives.
TEST(row_filter, told_where_the_ink_is_agrees_with_the_plain_definition) {
    std::mt19937 rng(8);
    for (int trial = 0; trial < 3000; ++trial) {
        size_t len = 3 * (1 + rng() % 100);
        bytes rows[2] = {bytes(len, 255), bytes(len, 255)};
        std::vector<png::byte_range> inked;
        for (int k = int(rng() % 5); k > 0; --k) {
            size_t begin = rng() % len, end = std::min(len, begin + 1 + rng() % 40);
            if (rng() % 3 == 0) {
                uint8_t v = rng() % 2 ? 0 : uint8_t(rng());
                for (size_t i = begin; i < end; ++i) rows[0][i] = rows[1][i] = v;
            } else {
                bytes& row = rows[rng() % 2];
                for (size_t i = begin; i < end; ++i) row[i] = rng() % 3 ? uint8_t(rng()) : 255;
            }
            inked.push_back({begin, end});
        }
        std::sort(inked.begin(), inked.end(), [](auto a, auto b) { return a.begin < b.begin; });
        if (trial % 5 == 0) rows[1] = rows[0];
        std::vector<png::byte_range> none_at_all = {{0, 0}};
        bytes want = reference_filter_row(rows[0], rows[1]);
        ASSERT_EQ(filter(rows[0], rows[1], inked.empty() ? none_at_all : inked), want) << "trial " << trial;
    }
}

}  // namespace
