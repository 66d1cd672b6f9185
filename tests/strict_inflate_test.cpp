// The strict reader against streams made by hand, bit by bit: it must take what RFC 1951
// allows and reject each thing it names, or the encoder's round trips would prove little.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "strict_inflate.hpp"

namespace {

using bytes = std::vector<uint8_t>;

// Bits least significant first; prefix codes most significant bit first (RFC 1951 3.1.1).
class bits {
public:
    bits& put(uint32_t v, int n) {
        for (int i = 0; i < n; ++i) bit(v >> i & 1);
        return *this;
    }
    bits& code(uint32_t c, int n) {
        for (int i = n - 1; i >= 0; --i) bit(c >> i & 1);
        return *this;
    }
    // The zlib stream: header, these bits to a byte boundary, then the Adler-32 of `data`.
    bytes zlib(const std::string& data) const {
        bytes out = {0x78, 0x9c};
        out.insert(out.end(), bytes_.begin(), bytes_.end());
        uint32_t a = 1, b = 0;
        for (unsigned char c : data) a = (a + c) % 65521, b = (b + a) % 65521;
        for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t((b << 16 | a) >> shift));
        return out;
    }

private:
    void bit(uint32_t b) {
        if (used_ % 8 == 0) bytes_.push_back(0);
        bytes_.back() |= uint8_t(b << (used_++ % 8));
    }
    bytes bytes_;
    size_t used_ = 0;
};

// The fixed codes of RFC 1951 3.2.6.
bits& fixed_symbol(bits& b, int s) {
    if (s < 144) return b.code(0x30 + uint32_t(s), 8);
    if (s < 256) return b.code(0x190 + uint32_t(s - 144), 9);
    if (s < 280) return b.code(uint32_t(s - 256), 7);
    return b.code(0xc0 + uint32_t(s - 280), 8);
}

// A final fixed-code block: "a", then a length symbol with its extra bits and a distance
// symbol with its extra bits, then the end of block.
bytes fixed_block(int length, uint32_t length_extra, int distance, uint32_t distance_extra, int extra_bits,
                  const std::string& data) {
    bits b;
    b.put(1, 1).put(1, 2);
    fixed_symbol(b, 'a');
    fixed_symbol(b, length).put(length_extra, length == 284 ? 5 : 0);
    b.code(uint32_t(distance), 5).put(distance_extra, extra_bits);
    fixed_symbol(b, 256);
    return b.zlib(data);
}

// A final dynamic block with these code lengths (257 literal/length, then the distances)
// and the literal "a". The code length code gives each of 0 to 15 four bits, so that each
// length is written as itself.
bytes dynamic_block(std::vector<uint8_t> litlen, const std::vector<uint8_t>& dist) {
    bits b;
    b.put(1, 1).put(2, 2).put(0, 5).put(uint32_t(dist.size() - 1), 5).put(19 - 4, 4);
    const int order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    for (int s : order) b.put(s < 16 ? 4 : 0, 3);
    for (uint8_t len : litlen) b.code(len, 4);
    for (uint8_t len : dist) b.code(len, 4);
    // Canonical codes (RFC 1951 3.2.2) for 'a' and the end of block.
    uint32_t count[17] = {}, next[17] = {};
    for (uint8_t len : litlen) ++count[len];
    count[0] = 0;
    for (int len = 1; len <= 16; ++len) next[len] = (next[len - 1] + count[len - 1]) << 1;
    std::vector<uint32_t> code(litlen.size());
    for (size_t s = 0; s < litlen.size(); ++s) code[s] = litlen[s] ? next[litlen[s]]++ : 0;
    b.code(code['a'], litlen['a']).code(code[256], litlen[256]);
    return b.zlib("a");
}

// 255 codes of 8 bits and two of 9, less `shorter` of the 9-bit ones made 8 bits (too many
// codes), or more `longer` 8-bit ones made 9 bits (too few).
std::vector<uint8_t> litlen_lengths(int shorter, int longer) {
    std::vector<uint8_t> l(257, 8);
    l[255] = l[256] = 9;
    for (int i = 0; i < shorter; ++i) l[size_t(255 + i)] = 8;
    for (int i = 0; i < longer; ++i) l[size_t(254 - i)] = 9;
    return l;
}

struct stream_case {
    const char* name;
    std::function<bytes()> make;
    std::string error;  // a part of the reader's message; empty when the stream is valid
    std::string data = "";
};

void PrintTo(const stream_case& c, std::ostream* os) { *os << c.name; }

class strict_reader : public testing::TestWithParam<stream_case> {};

TEST_P(strict_reader, takes_or_rejects) {
    const stream_case& c = GetParam();
    strict_inflate::result r = strict_inflate::inflate(c.make());
    if (c.error.empty()) {
        EXPECT_EQ(r.error, "");
        EXPECT_EQ(std::string(r.data.begin(), r.data.end()), c.data);
    } else {
        EXPECT_NE(r.error.find(c.error), std::string::npos) << "message: " << r.error;
    }
}

INSTANTIATE_TEST_SUITE_P(
    table, strict_reader,
    testing::Values(
        stream_case{"a_match_of_258", [] { return fixed_block(285, 0, 0, 0, 0, std::string(259, 'a')); }, "", std::string(259, 'a')},
        stream_case{"a_match_of_257", [] { return fixed_block(284, 30, 0, 0, 0, std::string(258, 'a')); }, "", std::string(258, 'a')},
        stream_case{"length_258_as_symbol_284", [] { return fixed_block(284, 31, 0, 0, 0, std::string(259, 'a')); }, "symbol 284"},
        stream_case{"length_symbol_286", [] { return fixed_block(286, 0, 0, 0, 0, "aaaa"); }, "length symbol 286"},
        stream_case{"length_symbol_287", [] { return fixed_block(287, 0, 0, 0, 0, "aaaa"); }, "length symbol 287"},
        stream_case{"distance_symbol_30", [] { return fixed_block(257, 0, 30, 0, 13, "aaaa"); }, "distance symbol 30"},
        stream_case{"distance_symbol_31", [] { return fixed_block(257, 0, 31, 0, 13, "aaaa"); }, "distance symbol 31"},
        stream_case{"a_distance_before_the_first_byte", [] { return fixed_block(257, 0, 1, 0, 0, "aaaa"); }, "before the first byte"},
        stream_case{"a_wrong_adler_32", [] { return fixed_block(257, 0, 0, 0, 0, "aaab"); }, "Adler-32"},
        stream_case{"a_complete_dynamic_code", [] { return dynamic_block(litlen_lengths(0, 0), {1, 1}); }, "", "a"},
        stream_case{"a_single_distance_code_of_one_bit", [] { return dynamic_block(litlen_lengths(0, 0), {1}); }, "", "a"},
        stream_case{"no_distance_code", [] { return dynamic_block(litlen_lengths(0, 0), {0}); }, "", "a"},
        stream_case{"an_over_subscribed_literal_code", [] { return dynamic_block(litlen_lengths(1, 0), {1}); }, "over-subscribed literal/length"},
        stream_case{"an_incomplete_literal_code", [] { return dynamic_block(litlen_lengths(0, 1), {1}); }, "incomplete literal/length"},
        stream_case{"an_incomplete_distance_code_of_two", [] { return dynamic_block(litlen_lengths(0, 0), {1, 2}); }, "incomplete distance"},
        stream_case{"a_single_distance_code_of_two_bits", [] { return dynamic_block(litlen_lengths(0, 0), {2}); }, "incomplete distance"},
        stream_case{"an_over_subscribed_distance_code", [] { return dynamic_block(litlen_lengths(0, 0), {1, 1, 1}); }, "over-subscribed distance"},
        stream_case{"bytes_after_the_adler_32", [] {
                        bytes b = fixed_block(257, 0, 0, 0, 0, "aaaa");
                        b.push_back(0);
                        return b;
                    }, "after the Adler-32"},
        stream_case{"a_stream_cut_short", [] {
                        bytes b = fixed_block(257, 0, 0, 0, 0, "aaaa");
                        b.erase(b.end() - 5, b.end());
                        return b;
                    }, "ends early"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
