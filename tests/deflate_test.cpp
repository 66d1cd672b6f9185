// The filtered-row encoder, its blocks and its Huffman codes, checked against two readers,
// zlib's inflate and the strict one: every stream must inflate to exactly the rows given,
// with a correct Adler-32, and be no larger than the rows stored.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <functional>
#include <numeric>
#include <queue>
#include <random>
#include <set>
#include <vector>

#include "deflate/bit_writer.hpp"
#include "deflate/block_code.hpp"
#include "deflate/zlib_stream.hpp"
#include "deflate/huffman.hpp"
#include "memory_sink.hpp"
#include "png_check.hpp"
#include "strict_inflate.hpp"

namespace {

using bytes = std::vector<uint8_t>;

using test_support::memory_sink;

// Rows as the encoder gets them: a row that is empty is added as a repeated row.
struct rows {
    size_t size = 0;
    std::vector<bytes> list;

    void add(bytes row) { list.push_back(std::move(row)); }
    void add_repeats(size_t n) { list.insert(list.end(), n, bytes{}); }
    bytes expected() const {
        bytes all;
        for (const bytes& r : list) {
            if (r.empty()) {
                all.push_back(2);
                all.insert(all.end(), size - 1, 0);
            } else {
                all.insert(all.end(), r.begin(), r.end());
            }
        }
        return all;
    }
};

bytes encode(const rows& in, memory_sink& sink) {
    flate::zlib_stream z(in.size, sink);
    for (const bytes& r : in.list) {
        if (r.empty()) {
            EXPECT_TRUE(z.add_repeated_row());
        } else {
            std::copy(r.begin(), r.end(), z.row_buffer());
            EXPECT_TRUE(z.add_row());
        }
    }
    EXPECT_TRUE(z.finish());
    return sink.data;
}

bytes encode(const rows& in) {
    memory_sink sink;
    return encode(in, sink);
}

// Both readings of a whole stream, zlib's and the strict one's: its bytes, or a message
// when either finds it is not one valid zlib stream ending exactly at its last byte; and
// the strict reader's counts of its tokens.
struct inflated {
    bytes data;
    std::string error;
    strict_inflate::counts tokens;
};

inflated inflate_stream(const bytes& stream) {
    inflated out;
    out.data = png_check::inflate(stream, out.error);
    strict_inflate::result strict = strict_inflate::inflate(stream);
    out.tokens = strict.tokens;
    if (out.error.empty() && !strict.error.empty()) out.error = "strict reader: " + strict.error;
    if (out.error.empty() && strict.data != out.data) out.error = "the strict reader's bytes differ from zlib's";
    return out;
}

// Stored blocks of 65,535 bytes, the zlib header and the Adler-32.
uint64_t stored_bound(uint64_t n) { return n + 5 * std::max<uint64_t>(1, (n + 65534) / 65535) + 6; }

// The stream for `in`, checked; its strict reading's token counts, to look at further.
strict_inflate::counts expect_round_trip(const rows& in, const std::string& what = "") {
    bytes stream = encode(in);
    EXPECT_GE(stream.size(), 6u) << what;
    if (stream.size() < 6) return {};
    EXPECT_EQ(stream[0], 0x78) << what;
    EXPECT_EQ(stream[1], 0x9c) << what;
    inflated back = inflate_stream(stream);
    EXPECT_EQ(back.error, "") << what;
    bytes want = in.expected();
    EXPECT_LE(stream.size(), stored_bound(want.size())) << what;
    EXPECT_EQ(back.data.size(), want.size()) << what;
    if (back.data.size() != want.size()) return back.tokens;
    auto diff = std::mismatch(want.begin(), want.end(), back.data.begin());
    EXPECT_TRUE(diff.first == want.end()) << what << ": first wrong byte at " << (diff.first - want.begin()) << " (row "
                                          << (diff.first - want.begin()) / long(in.size) << ")";
    return back.tokens;
}

// A row of zeros but for ink: `windows` stretches of `width` bytes drawn from a few values,
// as anti-aliased black lines on white paper give after filtering.
bytes sparse_row(size_t size, std::mt19937& rng, int windows, size_t width, uint8_t filter = 2) {
    bytes r(size, 0);
    r[0] = filter;
    static const uint8_t ink[] = {1, 2, 63, 127, 128, 191, 255};
    for (int w = 0; w < windows && size > 1; ++w) {
        size_t at = 1 + rng() % (size - 1);
        for (size_t i = at; i < std::min(size, at + width); ++i) r[i] = rng() % 3 ? ink[rng() % 7] : uint8_t(rng());
    }
    return r;
}

bytes random_row(size_t size, std::mt19937& rng) {
    bytes r(size);
    for (auto& b : r) b = uint8_t(rng());
    return r;
}

// A row with its zero runs exactly `run` long between single ink bytes, starting at `from`.
bytes gapped_row(size_t size, size_t run, size_t from) {
    bytes r(size, 0);
    r[0] = 1;
    for (size_t i = from; i < size; i += run + 1) r[i] = 0x80;
    return r;
}

struct structure {
    const char* name;
    std::function<rows()> make;
};

void PrintTo(const structure& s, std::ostream* os) { *os << s.name; }

class row_structures : public testing::TestWithParam<structure> {};

TEST_P(row_structures, inflate_to_the_rows) { expect_round_trip(GetParam().make()); }

rows sheet_like(size_t size, std::initializer_list<int> pattern) {
    // pattern: a positive n is n sparse rows, a negative n is -n repeated rows.
    std::mt19937 rng(size);
    rows r{size, {}};
    for (int n : pattern) {
        if (n < 0) r.add_repeats(size_t(-n));
        for (int i = 0; i < n; ++i) r.add(sparse_row(size, rng, 3, 12));
    }
    return r;
}

INSTANTIATE_TEST_SUITE_P(
    table, row_structures,
    testing::Values(
        structure{"repeats_first", [] { return sheet_like(301, {-5, 4}); }},
        structure{"one_repeated_row_first", [] { return sheet_like(18901, {-1, 3}); }},
        structure{"repeats_last", [] { return sheet_like(301, {4, -5}); }},
        structure{"runs_of_1_2_7_and_8", [] { return sheet_like(301, {2, -1, 1, -2, 3, -7, 1, -8, 2}); }},
        structure{"thousands_of_repeats_between_sheet_rows", [] { return sheet_like(18901, {20, -3000, 20, -1, 5}); }},
        structure{"every_row_repeated", [] { return sheet_like(18901, {-40}); }},
        structure{"one_row", [] { return sheet_like(18901, {1}); }},
        structure{"one_repeated_row", [] { return sheet_like(18901, {-1}); }},
        structure{"no_rows", [] { return rows{100, {}}; }},
        structure{"one_pixel_wide", [] { return sheet_like(4, {3, -1, 1, -2, 2, -7, 1, -1000, 3}); }},
        structure{"rows_of_one_byte", [] { return sheet_like(1, {-3, 2, -1, 1}); }},
        structure{"rows_of_two_bytes", [] { return sheet_like(2, {2, -3, 1, -1}); }},
        structure{"rows_longer_than_the_window", [] { return sheet_like(100001, {3, -2, 4, -1, 2}); }},
        structure{"zero_runs_longer_than_one_series_counts", [] {
                      // 65,535 matches of 258 in one token at most: 16.9 MB.
                      const size_t size = 17000000;
                      rows r{size, {}};
                      bytes row(size, 0);
                      row[0] = 1, row[size / 2] = 7, row[size - 1] = 9;
                      r.add(row);
                      r.add_repeats(1);
                      r.add(bytes(size, 0));
                      return r;
                  }},
        structure{"all_zero_rows_added_as_rows", [] {
                      rows r{1000, {}};
                      for (int i = 0; i < 50; ++i) r.add(bytes(1000, 0));
                      r.add_repeats(3);
                      r.add(bytes(1000, 0));
                      return r;
                  }},
        structure{"dense_random_rows", [] {
                      std::mt19937 rng(11);
                      rows r{5000, {}};
                      for (int i = 0; i < 30; ++i) r.add(random_row(5000, rng));
                      r.add_repeats(2);
                      r.add(random_row(5000, rng));
                      return r;
                  }},
        structure{"rows_repeating_a_few_rows_back", [] {
                      // Rows equal to one 1 to 3 rows back, and repeated rows between: matches
                      // across the restored bytes of short runs.
                      std::mt19937 rng(12);
                      rows r{3000, {}};
                      std::vector<bytes> seen;
                      for (int i = 0; i < 200; ++i) {
                          if (i % 9 == 4) {
                              r.add_repeats(1 + rng() % 2);
                              continue;
                          }
                          bytes row = seen.size() > 3 && rng() % 2 ? seen[seen.size() - 1 - rng() % 3] : sparse_row(3000, rng, 6, 40);
                          seen.push_back(row);
                          r.add(row);
                      }
                      return r;
                  }}),
    [](const auto& info) { return std::string(info.param.name); });

// Zero runs from 28 to 36 bytes, around the length from which the scan takes them, at every
// alignment and reaching the row's end, within the row and against the repeated rows.
TEST(zlib_stream, zero_runs_around_the_scan_threshold_inflate) {
    for (size_t run = 28; run <= 36; ++run) {
        for (size_t from = 1; from <= 70; from += 3) {
            rows r{777, {}};
            r.add(gapped_row(777, run, from));
            r.add_repeats(1);
            r.add(gapped_row(777, run, from + 1));
            r.add(bytes(777, 0));
            r.add(gapped_row(777, run, 776 - run));
            expect_round_trip(r, "run " + std::to_string(run) + " from " + std::to_string(from));
        }
    }
}

// Random bytes but for one 200-byte string that appears twice, `distance` apart: the encoder
// must use the copy at 32,768 bytes, the window's far end, and cannot one byte further.
size_t size_with_copy_at(size_t distance, bool same) {
    std::mt19937 rng(21);
    const size_t size = 1024, first = 5 * size + 100;
    bytes all = random_row(size * 40, rng);
    for (size_t i = 0; i < 200; ++i) all[first + distance + i] = same ? all[first + i] : uint8_t(rng());
    rows r{size, {}};
    for (size_t at = 0; at < all.size(); at += size) r.add(bytes(all.begin() + long(at), all.begin() + long(at + size)));
    expect_round_trip(r, "distance " + std::to_string(distance));
    return encode(r).size();
}

TEST(zlib_stream, matches_reach_exactly_32_KiB_back) {
    EXPECT_LT(size_with_copy_at(32768, true) + 150, size_with_copy_at(32768, false));
    EXPECT_GT(size_with_copy_at(32769, true) + 10, size_with_copy_at(32769, false));
}

// Two random rows taking turns, 1.5 MB in all: every row after the first two is a copy from
// two rows back, and must stay one however often the window has slid since.
TEST(zlib_stream, copies_stay_matches_as_the_window_slides) {
    std::mt19937 rng(22);
    rows r{5000, {}};
    bytes a = random_row(5000, rng), b = random_row(5000, rng);
    for (int i = 0; i < 300; ++i) r.add(i % 2 ? b : a);
    strict_inflate::counts tokens = expect_round_trip(r);
    // The two rows as literals, then some 20 matches a row: at least 19 of the longest, 258.
    EXPECT_LT(encode(r).size(), 2 * 5000 * 101 / 100 + 300 * 20 * 4);
    EXPECT_GE(tokens.matches[258], 298u * (5000 / 258));
}

// Rows of 2^20 + 1 bytes: eight with a string of three at 4,094, then `repeats` repeated
// rows, then rows whose last two bytes begin those strings again (with the next row's filter
// type), each found again 102 bytes on. With 4,087 repeats those last two bytes are exactly
// 4 GiB after the first strings.
size_t size_with_strings_4_GiB_apart(size_t repeats) {
    const size_t size = (size_t(1) << 20) + 1;
    rows r{size, {}};
    auto row = [&](int first, int last) {
        bytes b(size, 0);
        b[0] = 1;
        if (first >= 0) b[100] = uint8_t(0x40 + first), b[101] = uint8_t(0x80 + first), b[102] = 1;
        if (last >= 0) b[size - 2] = uint8_t(0x40 + last), b[size - 1] = uint8_t(0x80 + last);
        return b;
    };
    for (int j = 0; j < 8; ++j) {
        bytes b(size, 0);
        b[0] = 1, b[4094] = uint8_t(0x40 + j), b[4095] = uint8_t(0x80 + j), b[4096] = 1;
        r.add(b);
    }
    r.add_repeats(repeats);
    for (int j = 0; j <= 8; ++j) r.add(row(j - 1, j < 8 ? j : -1));
    return encode(r).size();
}

// The hash heads keep positions to 32 bits, yet a head 4 GiB old must not pass for one a
// hundred bytes back: the last rows compress alike after 7 repeated rows and after 4,087,
// so that the stream grows with the repeats alone, by the same bytes for every 8 rows.
TEST(zlib_stream, a_head_4_GiB_old_is_no_match) {
    size_t few = size_with_strings_4_GiB_apart(7), eight_more = size_with_strings_4_GiB_apart(15) - few;
    EXPECT_EQ(size_with_strings_4_GiB_apart(4087), few + 510 * eight_more);
}

// The bits of the final block end at every offset within its last byte, as zlib reports
// when it stops after that block.
int final_bit_offset(const bytes& stream) {
    z_stream z{};
    inflateInit2(&z, -15);
    bytes out(1 << 20);
    z.next_in = const_cast<uint8_t*>(stream.data() + 2);
    z.avail_in = uInt(stream.size() - 6);
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    int rc, unused = -1;
    do {
        rc = inflate(&z, Z_BLOCK);
        if ((z.data_type & 192) == 192) unused = z.data_type & 7;  // just after the last block's end
    } while (rc == Z_OK);
    inflateEnd(&z);
    EXPECT_EQ(rc, Z_STREAM_END);
    EXPECT_EQ(z.avail_in, 0u);
    EXPECT_GE(unused, 0);
    return (8 - unused) % 8;
}

TEST(zlib_stream, streams_end_at_every_bit_offset) {
    std::mt19937 rng(31);
    std::set<int> offsets;
    for (size_t size = 1; size <= 64; ++size) {
        rows r{size, {}};
        r.add(random_row(size, rng));
        if (size % 2) r.add_repeats(size % 5);
        expect_round_trip(r, "size " + std::to_string(size));
        offsets.insert(final_bit_offset(encode(r)));
    }
    EXPECT_EQ(offsets.size(), 8u);
}

// Random sheets in small: sparse ink in random windows, random filter bytes, rows copied
// from a few rows back, zero rows, and repeated rows in runs of random lengths.
TEST(zlib_stream, random_sparse_images_inflate) {
    std::mt19937 rng(41);
    const int cases = 3000;
    for (int c = 0; c < cases; ++c) {
        size_t size = rng() % 8 ? 1 + rng() % 700 : 1 + rng() % 40000;
        int height = 1 + int(rng() % 60);
        int repeat_share = int(rng() % 5), windows = int(rng() % 6);
        size_t width = 1 + rng() % (rng() % 2 ? 8 : 80);
        rows r{size, {}};
        std::vector<bytes> seen;
        for (int y = 0; y < height;) {
            if (int(rng() % 5) < repeat_share) {
                size_t run = 1 + rng() % (rng() % 4 ? 3 : 40);
                r.add_repeats(run);
                y += int(run);
                continue;
            }
            bytes row;
            switch (rng() % 6) {
                case 0: row = bytes(size, 0); break;
                case 1:
                    if (!seen.empty()) {
                        row = seen[seen.size() - 1 - rng() % std::min<size_t>(seen.size(), 4)];
                        row[rng() % size] ^= uint8_t(rng() % 2);
                        break;
                    }
                    [[fallthrough]];
                default: row = sparse_row(size, rng, windows, width, uint8_t(rng() % 5));
            }
            seen.push_back(row);
            r.add(row);
            ++y;
        }
        expect_round_trip(r, "case " + std::to_string(c));
        if (HasFailure()) return;
    }
}

// Rows of every size from 1 to 300 bytes that take turns between new and repeated, come in
// short runs of either, or are all new, with random bytes (which only storing keeps small),
// sparse ink, or bytes that repeat with a period across rows: every stream inflates exactly
// and stays within the stored bound (checked by expect_round_trip).
enum class row_order { alternating, in_runs, all_new };

TEST(zlib_stream, never_exceeds_the_rows_stored) {
    std::mt19937 rng(61);
    const char* order_name[] = {"alternating", "in runs", "all new"};
    for (size_t size = 1; size <= 300; ++size) {
        for (const char* content : {"random", "sparse", "periodic"}) {
            for (row_order order : {row_order::alternating, row_order::in_runs, row_order::all_new}) {
                rows r{size, {}};
                uint64_t at = 0;
                for (int y = 0; y < 60;) {
                    size_t new_rows = order == row_order::alternating ? 1 : 1 + rng() % 3;
                    size_t repeats = order == row_order::alternating ? 1
                                     : order == row_order::all_new   ? 0
                                     : rng() % 4                     ? 1 + rng() % 3
                                                                     : 20;
                    for (size_t i = 0; i < new_rows; ++i, ++y) {
                        bytes row = content[0] == 'r' ? random_row(size, rng) : content[0] == 's' ? sparse_row(size, rng, 2, 5) : bytes(size);
                        if (content[0] == 'p') {
                            for (auto& b : row) b = uint8_t("stencil"[at++ % 7]);
                        }
                        r.add(row);
                    }
                    r.add_repeats(repeats);
                    y += int(repeats);
                }
                expect_round_trip(r, std::string(content) + ", " + order_name[int(order)] + ", size " + std::to_string(size));
                if (HasFailure()) return;
            }
        }
    }
}

// Each block is written the cheapest way: random bytes stored, a few bytes with the fixed
// codes, sparse ink with codes of its own.
TEST(zlib_stream, writes_each_block_the_cheapest_way) {
    std::mt19937 rng(63);
    rows random{5000, {}}, few{3, {}}, sparse{5000, {}};
    for (int i = 0; i < 3; ++i) random.add(random_row(5000, rng));
    few.add({1, 2, 3});
    for (int i = 0; i < 30; ++i) sparse.add(sparse_row(5000, rng, 3, 12));
    strict_inflate::counts r = expect_round_trip(random), f = expect_round_trip(few), s = expect_round_trip(sparse);
    EXPECT_EQ(r.stored_blocks, 1u);
    EXPECT_EQ(r.fixed_blocks + r.dynamic_blocks, 0u);
    EXPECT_EQ(f.fixed_blocks, 1u);
    EXPECT_EQ(f.stored_blocks + f.dynamic_blocks, 0u);
    EXPECT_EQ(s.dynamic_blocks, 1u);
    EXPECT_EQ(s.stored_blocks + s.fixed_blocks, 0u);
}

// Rows of one byte, new and repeated by turns: 200,000 bytes, each switch once a block of
// its own with its full header.
TEST(zlib_stream, one_byte_rows_taking_turns_stay_within_the_stored_bound) {
    std::mt19937 rng(62);
    rows r{1, {}};
    for (int i = 0; i < 100000; ++i) {
        r.add({uint8_t(rng())});
        r.add_repeats(1);
    }
    expect_round_trip(r);
}

// A sink that refuses bytes ends the encoding: every later call reports it and nothing more
// is offered to the sink.
TEST(zlib_stream, stops_writing_once_the_sink_fails) {
    std::mt19937 rng(51);
    for (size_t fail_after : {0, 1, 5000, 20000}) {
        memory_sink sink;
        sink.fail_after = fail_after;
        flate::zlib_stream z(5000, sink);
        bool ok = true;
        for (int i = 0; i < 20; ++i) {
            bytes row = random_row(5000, rng);
            std::copy(row.begin(), row.end(), z.row_buffer());
            ok = z.add_row() && ok;
            ok = z.add_repeated_row() && ok;
        }
        EXPECT_FALSE(z.finish());
        EXPECT_FALSE(ok);
        EXPECT_LE(sink.data.size(), fail_after);
        EXPECT_EQ(sink.refusals, 1);
    }
}

// The window is the row size and 32 KiB more: sizes where that sum would wrap cannot be had,
// and are refused as such before anything is allocated.
TEST(zlib_stream, refuses_rows_whose_window_cannot_be_sized) {
    memory_sink sink;
    for (size_t size : {SIZE_MAX, SIZE_MAX - 32768, SIZE_MAX - 32768 - 64}) {
        EXPECT_THROW(flate::zlib_stream(size, sink), std::bad_alloc) << size;
    }
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define UNDER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define UNDER_ASAN 1
#endif

#if !UNDER_ASAN
// A window larger than the address space: the encoder reports it as out of memory, as the
// program expects (AddressSanitizer reports such a request itself).
TEST(zlib_stream, memory_that_cannot_be_had_throws_bad_alloc) {
    memory_sink sink;
    EXPECT_THROW(flate::zlib_stream(size_t(1) << 48, sink), std::bad_alloc);
}
#endif

// Huffman code lengths.

struct histogram_case {
    const char* name;
    std::vector<uint32_t> freq;
    int max_length;
    bool limit_binds = false;  // an optimal code would need longer codes
    std::vector<uint8_t> lengths = {};  // where only one optimal code is the shallowest
};

void PrintTo(const histogram_case& c, std::ostream* os) { *os << c.name; }

std::vector<uint32_t> fibonacci(size_t n) {
    std::vector<uint32_t> f(n);
    for (size_t i = 0; i < n; ++i) f[i] = i < 2 ? 1 : f[i - 1] + f[i - 2];
    return f;
}

std::vector<uint32_t> with(size_t n, std::initializer_list<std::pair<size_t, uint32_t>> set) {
    std::vector<uint32_t> f(n, 0);
    for (auto [s, v] : set) f[s] = v;
    return f;
}

// An optimal prefix code without a length limit, by merging the two lightest weights (the
// shallower on a tie): its cost in bits and its longest code.
struct optimum {
    uint64_t cost = 0;
    int depth = 0;
};

optimum unlimited(const std::vector<uint32_t>& freq) {
    using node = std::pair<uint64_t, int>;  // weight, depth
    std::priority_queue<node, std::vector<node>, std::greater<>> q;
    for (uint32_t f : freq) {
        if (f > 0) q.push({f, 0});
    }
    optimum o;
    while (q.size() > 1) {
        node a = q.top();
        q.pop();
        node b = q.top();
        q.pop();
        o.cost += a.first + b.first;
        q.push({a.first + b.first, std::max(a.second, b.second) + 1});
    }
    o.depth = q.empty() ? 0 : q.top().second;
    return o;
}

class code_lengths : public testing::TestWithParam<histogram_case> {};

TEST_P(code_lengths, make_a_complete_code_within_the_limit) {
    const auto& c = GetParam();
    std::vector<uint8_t> len(c.freq.size(), 99);
    flate::huffman::code_lengths(c.freq, c.max_length, len);
    uint64_t kraft = 0, cost = 0;
    int coded = 0;
    for (size_t s = 0; s < c.freq.size(); ++s) {
        ASSERT_LE(len[s], c.max_length) << "symbol " << s;
        if (c.freq[s] > 0) ASSERT_GT(len[s], 0) << "symbol " << s << " occurs but has no code";
        if (len[s] > 0) kraft += uint64_t(1) << (c.max_length - len[s]), ++coded;
        cost += uint64_t(c.freq[s]) * len[s];
        for (size_t t = 0; t < c.freq.size(); ++t) {
            if (c.freq[s] > c.freq[t] && c.freq[t] > 0) ASSERT_LE(len[s], len[t]) << s << " is more frequent than " << t;
        }
    }
    EXPECT_EQ(kraft, uint64_t(1) << c.max_length) << "the code is not complete";
    if (!c.lengths.empty()) EXPECT_EQ(len, c.lengths);
    EXPECT_GE(coded, 2);
    optimum best = unlimited(c.freq);
    EXPECT_EQ(best.depth > c.max_length, c.limit_binds) << "the case does not test what it says";
    if (std::count_if(c.freq.begin(), c.freq.end(), [](uint32_t f) { return f > 0; }) < 2) return;  // no merges to compare
    if (c.limit_binds) {
        EXPECT_GT(cost, best.cost);
    } else {
        EXPECT_EQ(cost, best.cost) << "not optimal although the limit does not bind";
    }
}

std::vector<uint32_t> random_histogram(unsigned seed, size_t n) {
    std::mt19937 rng(seed);
    std::vector<uint32_t> f(n);
    for (auto& x : f) x = rng() % 3 ? rng() % 1000 : 0;
    return f;
}

INSTANTIATE_TEST_SUITE_P(
    histograms, code_lengths,
    testing::Values(histogram_case{"nothing_occurs", std::vector<uint32_t>(286, 0), 15},
                    histogram_case{"only_symbol_0", with(286, {{0, 7}}), 15},
                    histogram_case{"only_the_end_of_block", with(286, {{256, 1}}), 15},
                    histogram_case{"only_the_last_distance", with(30, {{29, 1000}}), 15},
                    histogram_case{"two_symbols", with(286, {{3, 1}, {200, 100000}}), 15},
                    // Merging 1 + 1 gives a node of 2 that ties with the two leaves of 2:
                    // taking the leaves first keeps every code at 2 bits, not 1 to 3.
                    histogram_case{"a_leaf_goes_before_a_node_of_the_same_weight", {1, 1, 2, 2}, 15, false, {2, 2, 2, 2}},
                    histogram_case{"all_equal", std::vector<uint32_t>(286, 5), 15},
                    histogram_case{"all_equal_code_length_alphabet", std::vector<uint32_t>(19, 1), 7},
                    histogram_case{"fibonacci_over_the_limit", fibonacci(40), 15, true},
                    histogram_case{"fibonacci_over_the_limit_of_7", fibonacci(19), 7, true},
                    histogram_case{"fibonacci_at_the_limit", fibonacci(16), 15},
                    histogram_case{"powers_of_two_over_the_limit", [] {
                                       std::vector<uint32_t> f(286, 1);
                                       for (size_t i = 0; i < 31; ++i) f[i] = uint32_t(1) << i;
                                       return f;
                                   }(), 15, true},
                    histogram_case{"random_a", random_histogram(1, 286), 15},
                    histogram_case{"random_b", random_histogram(2, 30), 15},
                    histogram_case{"random_c", random_histogram(3, 19), 7}),
    [](const auto& info) { return std::string(info.param.name); });

// RFC 1951's own example: lengths (3, 3, 3, 3, 3, 2, 4, 4) give the codes 010, 011, 100,
// 101, 110, 00, 1110 and 1111, here bit-reversed for writing least significant bit first.
TEST(canonical_codes, follow_the_rfc_example) {
    std::vector<uint8_t> len = {3, 3, 3, 3, 3, 2, 4, 4, 0};
    std::vector<uint16_t> code(len.size(), 0xffff);
    flate::huffman::canonical_codes(len, code);
    std::vector<uint16_t> want = {0b010, 0b110, 0b001, 0b101, 0b011, 0b00, 0b0111, 0b1111};
    for (size_t s = 0; s < want.size(); ++s) EXPECT_EQ(code[s], want[s]) << "symbol " << s;
    EXPECT_EQ(code[8], 0xffff) << "a symbol without length gets no code";
}

// RFC 1951 3.2.5 as it prints the tables: each symbol, its extra bits and the lengths or
// distances it stands for.
struct symbol_range {
    int symbol, extra_bits;
    uint32_t first, last;
};

const symbol_range length_table[] = {
    {257, 0, 3, 3},     {258, 0, 4, 4},     {259, 0, 5, 5},     {260, 0, 6, 6},     {261, 0, 7, 7},     {262, 0, 8, 8},
    {263, 0, 9, 9},     {264, 0, 10, 10},   {265, 1, 11, 12},   {266, 1, 13, 14},   {267, 1, 15, 16},   {268, 1, 17, 18},
    {269, 2, 19, 22},   {270, 2, 23, 26},   {271, 2, 27, 30},   {272, 2, 31, 34},   {273, 3, 35, 42},   {274, 3, 43, 50},
    {275, 3, 51, 58},   {276, 3, 59, 66},   {277, 4, 67, 82},   {278, 4, 83, 98},   {279, 4, 99, 114},  {280, 4, 115, 130},
    {281, 5, 131, 162}, {282, 5, 163, 194}, {283, 5, 195, 226}, {284, 5, 227, 257}, {285, 0, 258, 258},
};

const symbol_range distance_table[] = {
    {0, 0, 1, 1},           {1, 0, 2, 2},           {2, 0, 3, 3},           {3, 0, 4, 4},           {4, 1, 5, 6},
    {5, 1, 7, 8},           {6, 2, 9, 12},          {7, 2, 13, 16},         {8, 3, 17, 24},         {9, 3, 25, 32},
    {10, 4, 33, 48},        {11, 4, 49, 64},        {12, 5, 65, 96},        {13, 5, 97, 128},       {14, 6, 129, 192},
    {15, 6, 193, 256},      {16, 7, 257, 384},      {17, 7, 385, 512},      {18, 8, 513, 768},      {19, 8, 769, 1024},
    {20, 9, 1025, 1536},    {21, 9, 1537, 2048},    {22, 10, 2049, 3072},   {23, 10, 3073, 4096},   {24, 11, 4097, 6144},
    {25, 11, 6145, 8192},   {26, 12, 8193, 12288},  {27, 12, 12289, 16384}, {28, 13, 16385, 24576}, {29, 13, 24577, 32768},
};

template <class Symbol_of, size_t N>
void expect_symbols(const symbol_range (&table)[N], Symbol_of symbol_of) {
    for (const symbol_range& r : table) {
        for (uint32_t v = r.first; v <= r.last; ++v) {
            flate::symbol s = symbol_of(v);
            ASSERT_EQ(s.index, r.symbol) << v;
            ASSERT_EQ(s.extra_bits, r.extra_bits) << v;
            ASSERT_EQ(s.extra, v - r.first) << v;
        }
    }
}

TEST(deflate_symbols, code_every_length_and_distance_as_the_rfc_tables_do) {
    expect_symbols(length_table, flate::length_symbol);
    expect_symbols(distance_table, flate::distance_symbol);
}

// Block code for skewed counts, whose optimal code is far deeper than 15 bits: lengths of
// at most 15, and a header and codes that the strict reader decodes back to the literals.
TEST(block_code, fibonacci_counts_get_codes_a_reader_takes) {
    namespace d = flate;
    d::histogram h;
    std::vector<uint32_t> fib = fibonacci(40);
    std::copy(fib.begin(), fib.end(), h.litlen.begin() + 100);
    std::copy(fib.begin(), fib.begin() + 30, h.dist.begin());
    h.litlen[d::end_of_block] = 1;
    d::block_code c = d::block_code::for_histogram(h);
    EXPECT_EQ(*std::max_element(c.litlen_length.begin(), c.litlen_length.end()), d::max_code_bits);
    EXPECT_EQ(*std::max_element(c.dist_length.begin(), c.dist_length.end()), d::max_code_bits);
    memory_sink sink;
    {
        d::bit_writer out(sink);
        out.put(1 | 2 << 1, 3);  // final, dynamic
        d::dynamic_header(c).write(out);
        for (int s = 100; s < 140; ++s) c.write(out, d::literal(uint8_t(s)));
        c.write_end(out);
        out.align();
        out.flush();
    }
    strict_inflate::result back = strict_inflate::inflate_raw(sink.data);
    ASSERT_EQ(back.error, "");
    bytes want(40);
    std::iota(want.begin(), want.end(), uint8_t(100));
    EXPECT_EQ(back.data, want);
    EXPECT_EQ(back.tokens.dynamic_blocks, 1u);
}

}  // namespace
