// Zeros known in advance. The encoder told that stretches of a row are zeros, its buffer
// holding other bytes there, must write the very stream it writes for the row written whole;
// the row filter that leaves the paper's zeros unwritten must list exactly where they are.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "deflate/zlib_stream.hpp"
#include "memory_sink.hpp"
#include "png/row_filter.hpp"
#include "png_check.hpp"

namespace {

using bytes = std::vector<uint8_t>;
using stretches = std::vector<flate::stretch>;

// A row with the stretches known to be zeros in it; an empty row is a repeated row.
struct known_row {
    bytes row;
    stretches zeros;
};

// The stream of the rows, each written whole or, with `told`, with 0xa5 in its stretches
// and the stretches given.
bytes encode(size_t row_size, const std::vector<known_row>& rows, bool told) {
    test_support::memory_sink sink;
    flate::zlib_stream z(row_size, sink);
    for (const known_row& r : rows) {
        if (r.row.empty()) {
            z.add_repeated_row();
            continue;
        }
        uint8_t* buffer = std::copy(r.row.begin(), r.row.end(), z.row_buffer()) - r.row.size();
        if (!told) {
            z.add_row();
            continue;
        }
        for (flate::stretch s : r.zeros) std::fill(buffer + s.begin, buffer + s.end, 0xa5);
        z.add_row(r.zeros);
    }
    z.finish();
    return sink.data;
}

void expect_same_stream(size_t row_size, const std::vector<known_row>& rows, const std::string& what) {
    for (const known_row& r : rows) {
        for (flate::stretch s : r.zeros) {
            ASSERT_TRUE(std::all_of(r.row.begin() + long(s.begin), r.row.begin() + long(s.end), [](uint8_t b) { return b == 0; }))
                << what << ": a stretch that is not zeros";
        }
    }
    bytes whole = encode(row_size, rows, false), told = encode(row_size, rows, true);
    EXPECT_TRUE(whole == told) << what << ": " << told.size() << " bytes told of the zeros, " << whole.size() << " without";
    bytes want;
    for (const known_row& r : rows) {
        if (r.row.empty()) want.push_back(2), want.insert(want.end(), row_size - 1, 0);
        want.insert(want.end(), r.row.begin(), r.row.end());
    }
    std::string error;
    EXPECT_TRUE(png_check::inflate(told, error) == want) << what << ": " << error;
}

// A row of `size` zeros but for its type byte and the bytes `ink` lists (at, value).
bytes row_of(size_t size, uint8_t type, std::initializer_list<std::pair<size_t, uint8_t>> ink) {
    bytes r(size, 0);
    r[0] = type;
    for (auto [at, v] : ink) r[at] = v;
    return r;
}

struct crafted {
    const char* name;
    size_t row_size;
    std::vector<known_row> rows;
};

void PrintTo(const crafted& c, std::ostream* os) { *os << c.name; }

class known_zeros : public testing::TestWithParam<crafted> {};

TEST_P(known_zeros, give_the_stream_of_the_row_written_whole) {
    expect_same_stream(GetParam().row_size, GetParam().rows, GetParam().name);
}

// Ink bytes 300 apart, so that the zeros between them make runs the scan takes.
bytes inked_every_300(size_t size, uint8_t type) {
    bytes r(size, 0);
    r[0] = type;
    for (size_t i = 1; i < size; i += 300) r[i] = uint8_t(0x30 + i % 7), r[i + 1] = 0x41;
    return r;
}

INSTANTIATE_TEST_SUITE_P(
    table, known_zeros,
    testing::Values(
        // Too short for a run: the matcher reads its bytes as literals and matches.
        crafted{"a_stretch_between_ink_shorter_than_a_run", 200,
                {{row_of(200, 2, {{50, 9}, {56, 9}}), {{51, 56}}}, {row_of(200, 2, {{50, 9}, {56, 9}}), {{51, 56}}}}},
        // The run begins before the stretch, in scanned bytes, and goes on after it.
        crafted{"scanned_zeros_on_both_sides_of_a_stretch", 900,
                {{row_of(900, 1, {{100, 5}, {700, 6}}), {{150, 400}}}}},
        crafted{"stretches_touching_and_empty", 900,
                {{row_of(900, 1, {{100, 5}, {700, 6}}), {{120, 120}, {150, 300}, {300, 420}, {500, 500}}}}},
        // Zeros of 31 and 32 bytes, one short of a run and one just one, each wholly known.
        crafted{"stretches_of_31_and_32_zeros", 200,
                {{row_of(200, 2, {{10, 1}, {42, 1}, {75, 1}}), {{11, 42}, {43, 75}}}}},
        crafted{"a_stretch_from_the_type_byte", 600, {{row_of(600, 0, {{400, 3}}), {{0, 300}}}}},
        // A row ending in known zeros, then one whose type byte 0 begins a run: whether that
        // run continues the stream's zeros is read from the row above's last byte.
        crafted{"a_stretch_to_the_row_end_then_a_row_of_zeros", 600,
                {{row_of(600, 2, {{5, 3}}), {{6, 600}}}, {row_of(600, 0, {{400, 3}}), {}}}},
        // The same ink a row apart with zeros known after it: the matches copy the ink and
        // run on into the zeros, up to 258 bytes of them.
        crafted{"matches_into_known_zeros_a_row_back", 1000,
                {{inked_every_300(1000, 2), {{3, 301}, {303, 601}, {603, 901}, {903, 1000}}},
                 {inked_every_300(1000, 2), {{10, 301}, {303, 500}, {603, 901}}},
                 {inked_every_300(1000, 2), {{3, 301}, {303, 601}, {603, 901}, {903, 1000}}}}},
        // Rows alike from the byte before their zeros on: the match found there, a row back,
        // covers 258 bytes, 257 of them the stretches' first.
        crafted{"a_match_from_the_byte_before_known_zeros", 600,
                {{row_of(600, 2, {{1, 0x11}, {2, 0x41}}), {{3, 600}}}, {row_of(600, 2, {{1, 0x22}, {2, 0x41}}), {{3, 600}}}}},
        crafted{"repeated_rows_between", 1000,
                {{inked_every_300(1000, 1), {{3, 301}, {903, 1000}}}, {{}, {}}, {{}, {}},
                 {inked_every_300(1000, 1), {{3, 301}, {303, 601}}}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Sheet-like rows: zeros but for short stretches of a few values, some rows copies of
// earlier ones; each zero run known as a stretch in part, in whole or not at all.
TEST(known_zeros, random_rows_told_of_random_parts_of_their_zeros) {
    std::mt19937 rng(35);
    for (int trial = 0; trial < 40; ++trial) {
        size_t size = 1 + rng() % 3000;
        std::vector<known_row> rows;
        for (int y = 0; y < 30; ++y) {
            if (rng() % 8 == 0) {
                rows.push_back({});
                continue;
            }
            bytes row(size, 0);
            if (rows.size() > 2 && rng() % 3 == 0 && !rows[rows.size() - 2].row.empty()) {
                row = rows[rows.size() - 2].row;
            } else {
                row[0] = uint8_t(rng() % 5);
                for (int k = int(rng() % 6); k > 0; --k) {
                    size_t at = rng() % size, n = 1 + rng() % 40;
                    for (size_t i = at; i < std::min(size, at + n); ++i) row[i] = uint8_t(rng() % 4 ? 0x40 + rng() % 3 : rng());
                }
            }
            stretches zeros;
            for (size_t i = 0; i < size;) {
                if (row[i] != 0) {
                    ++i;
                    continue;
                }
                size_t end = i;
                while (end < size && row[end] == 0) ++end;
                size_t from = i + (rng() % 3 == 0 ? rng() % (end - i + 1) : 0);
                size_t to = end - (rng() % 3 == 0 ? rng() % (end - from + 1) : 0);
                if (rng() % 4 != 0) zeros.push_back({from, to});
                i = end;
            }
            rows.push_back({std::move(row), std::move(zeros)});
        }
        expect_same_stream(size, rows, "trial " + std::to_string(trial));
        if (HasFailure()) return;
    }
}

// The row filter with the paper's zeros left unwritten: the same choice, its bytes written
// where it reads, and the stretches it lists exactly the rest, which zeros complete into the
// row filtered whole. Nothing is listed for None, whose paper is 255.
TEST(known_zeros, the_filter_lists_the_paper_it_leaves_unwritten) {
    std::mt19937 rng(36);
    for (int trial = 0; trial < 2000; ++trial) {
        size_t len = 3 * (1 + rng() % 100);
        bytes row(len, 255), prior(len, 255);
        std::vector<png::byte_range> inked;
        for (int k = int(rng() % 4); k > 0; --k) {
            size_t begin = rng() % len, end = std::min(len, begin + 1 + rng() % 40);
            for (size_t i = begin; i < end; ++i) (rng() % 2 ? row : prior)[i] = uint8_t(rng() % 3 ? rng() : 0);
            inked.push_back({begin, end});
        }
        std::sort(inked.begin(), inked.end(), [](auto a, auto b) { return a.begin < b.begin; });
        if (inked.empty()) inked = {{0, 0}};
        bytes want = png_check::reference_filter_row(row, prior);
        for (int guess = 0; guess < 5; ++guess) {
            bytes out(len + 1, 0x5a);
            std::vector<png::byte_range> unwritten = {{7, 9}};  // what a row before left: cleared
            png::filter f = png::filter_row(row.data(), prior.data(), len, inked, out.data(), png::filter(guess), &unwritten);
            ASSERT_EQ(int(f), want[0]) << "trial " << trial;
            if (f == png::filter::none) EXPECT_TRUE(unwritten.empty()) << "trial " << trial;
            size_t after = 1;
            for (png::byte_range r : unwritten) {
                ASSERT_TRUE(r.begin >= after && r.begin < r.end && r.end <= len + 1) << "trial " << trial;
                std::fill(out.begin() + long(r.begin), out.begin() + long(r.end), 0);
                after = r.end;
            }
            ASSERT_TRUE(out == want) << "trial " << trial << ", guess " << guess;
        }
    }
}

}  // namespace
