// The block writer's choice for each block, against prices counted here: the block's bytes
// stored, its bits in the fixed codes from RFC 1951's tables, and its bits in codes of its own
// (their lengths as the code builder makes them, counted over the tokens here). Each block
// must be written the way block_writer.hpp's contract prices cheapest: coded where that is no
// larger than its bytes, and smaller by a chunk's 5 bytes of framing where it cuts a stored
// chunk short, or, as the final block with no chunk before it, no larger than its bytes and
// the 5 its own chunk would take; and with its own codes unless the fixed ones are smaller.
// So the stream never passes the stored bound.
//
// The streams sweep the cheap tokens of a block of random literals across every size, so that
// coded and stored come to within a byte of each other, and of the framing, in every setting.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "memory_sink.hpp"
#include "deflate/bit_writer.hpp"
#include "deflate/block_code.hpp"
#include "deflate/block_writer.hpp"
#include "strict_inflate.hpp"

namespace {

using namespace flate;
using bytes = std::vector<uint8_t>;

constexpr size_t block_tokens = 16384;  // every 16K tokens make one block
constexpr uint64_t chunk = 65535, framing = 5;

// RFC 1951 3.2.5 by search of its table: the symbol's index in the table and its extra bits.
int length_index(uint32_t length) {
    if (length == max_match) return 28;
    int s = 0;
    while (s + 1 < 28 && length_base[size_t(s + 1)] <= length) ++s;
    return s;
}

int distance_index(uint32_t distance) {
    int s = 0;
    while (s + 1 < 30 && distance_base[size_t(s + 1)] <= distance) ++s;
    return s;
}

// A block's tokens and the bytes they stand for.
struct block {
    std::vector<token> tokens;
    std::vector<size_t> at;  // where each token's bytes start in the stream
    uint64_t bytes = 0;

    // The bits of BFINAL and BTYPE, the tokens and the end of block in the fixed codes.
    uint64_t fixed_bits() const {
        uint64_t bits = 3 + 7;
        for (token t : tokens) {
            if (t.kind == token_kind::literal) {
                bits += t.value < 144 ? 8 : 9;
            } else if (t.kind == token_kind::zero_series) {
                bits += uint64_t(t.value) * (8 + 5);
            } else {
                int l = length_index(t.value), d = distance_index(t.distance);
                bits += (257 + l < 280 ? 7 : 8) + length_extra[size_t(l)] + 5 + distance_extra[size_t(d)];
            }
        }
        return bits;
    }

    // The same in codes made for the block's own counts, with the header that carries them.
    uint64_t own_bits() const {
        histogram h;
        auto count = [&](token t) {
            if (t.kind == token_kind::literal) {
                ++h.litlen[t.value];
            } else if (t.kind == token_kind::zero_series) {
                h.litlen[285] += t.value, h.dist[0] += t.value;
            } else {
                ++h.litlen[size_t(257 + length_index(t.value))], ++h.dist[size_t(distance_index(t.distance))];
            }
        };
        for (token t : tokens) count(t);
        h.litlen[end_of_block] = 1;
        const block_code code = block_code::for_histogram(h);
        uint64_t bits = 3 + dynamic_header(code).bits() + code.litlen_length[end_of_block];
        for (token t : tokens) {
            if (t.kind == token_kind::literal) {
                bits += code.litlen_length[t.value];
            } else if (t.kind == token_kind::zero_series) {
                bits += uint64_t(t.value) * (code.litlen_length[285] + code.dist_length[0]);
            } else {
                int l = length_index(t.value), d = distance_index(t.distance);
                bits += code.litlen_length[size_t(257 + l)] + length_extra[size_t(l)] + code.dist_length[size_t(d)] +
                        distance_extra[size_t(d)];
            }
        }
        return bits;
    }
};

// Blocks made one token at a time, the stream's bytes kept to give each match its own.
class stream_maker {
public:
    explicit stream_maker(unsigned seed) : rng_(seed) {}

    stream_maker& random_literals(size_t n) {
        for (size_t i = 0; i < n; ++i) add(literal(uint8_t(rng_())), 1);
        return *this;
    }
    // Literals of a few values, some far more often than others: codes of their own pay.
    stream_maker& skewed_literals(size_t n) {
        std::geometric_distribution<int> pick(0.3);
        for (size_t i = 0; i < n; ++i) add(literal(uint8_t('a' + std::min(pick(rng_), 20))), 1);
        return *this;
    }
    // A zero byte, then `length` more of them as one match.
    stream_maker& zeros(uint16_t length) {
        add(literal(0), 1);
        return add({token_kind::zero_match, length, 1}, length);
    }
    stream_maker& zero_series(uint16_t count) {
        add(literal(0), 1);
        return add({token_kind::zero_series, count, 1}, uint64_t(count) * max_match);
    }
    // Matches of random lengths and distances into the bytes so far, between literals.
    stream_maker& matches(size_t n) {
        for (size_t i = 0; i < n; ++i) {
            if (data_.size() < 300 || i % 2 == 0) {
                random_literals(1);
                continue;
            }
            uint32_t length = 3 + rng_() % 256, distance = 1 + rng_() % std::min<size_t>(data_.size(), window_size);
            add({token_kind::match, uint16_t(length), uint16_t(distance)}, length);
        }
        return *this;
    }
    // The blocks so far, the last one left open for more tokens.
    const std::vector<block>& blocks() const { return blocks_; }
    const bytes& data() const { return data_; }
    size_t tokens_in_last() const { return blocks_.empty() ? block_tokens : blocks_.back().tokens.size(); }

private:
    stream_maker& add(token t, uint64_t n) {
        if (tokens_in_last() == block_tokens) blocks_.emplace_back();
        block& b = blocks_.back();
        b.at.push_back(data_.size());
        b.tokens.push_back(t);
        b.bytes += n;
        if (t.kind == token_kind::literal) {
            data_.push_back(uint8_t(t.value));
        } else {
            for (uint64_t i = 0; i < n; ++i) data_.push_back(data_[data_.size() - t.distance]);
        }
        return *this;
    }

    std::mt19937 rng_;
    std::vector<block> blocks_;
    bytes data_;
};

// The blocks as the writer writes them: the tokens in, the final block ended, whole bytes out.
bytes written(const stream_maker& s) {
    test_support::memory_sink sink;
    bit_writer bits(sink);
    block_writer w(bits);
    for (const block& b : s.blocks()) {
        for (size_t i = 0; i < b.tokens.size(); ++i) {
            token t = b.tokens[i];
            if (t.kind == token_kind::match) {
                w.push_match(t.value, t.distance, s.data().data() + b.at[i]);
            } else {
                w.push(t);
            }
        }
    }
    w.finish();
    bits.align();
    bits.flush();
    return sink.data;
}

struct expected_block {
    int type;
    uint64_t bytes;
    uint64_t bits;  // for a coded block, its price; 0 for a stored one
};

// The blocks the contract asks for: each priced coded in whole bytes against its bytes, the
// stored ones gathered into chunks written when full and more bytes come, or before a coded
// block, or at the end.
std::vector<expected_block> cheapest(const std::vector<block>& blocks) {
    std::vector<expected_block> out;
    uint64_t pending = 0;  // the bytes of the chunk not yet written
    for (size_t i = 0; i < blocks.size(); ++i) {
        const block& b = blocks[i];
        const bool final = i + 1 == blocks.size();
        const uint64_t own = b.own_bits(), fixed = b.fixed_bits(), coded = (std::min(own, fixed) + 7) / 8;
        const bool code = coded + (pending > 0 ? framing : 0) <= b.bytes + (final && pending == 0 ? framing : 0);
        if (code) {
            if (pending > 0) out.push_back({0, pending, 0}), pending = 0;
            out.push_back({own <= fixed ? 2 : 1, b.bytes, std::min(own, fixed)});
            continue;
        }
        for (uint64_t n = b.bytes; n > 0;) {
            if (pending == chunk) out.push_back({0, chunk, 0}), pending = 0;
            uint64_t take = std::min(n, chunk - pending);
            pending += take, n -= take;
        }
        if (final) out.push_back({0, pending, 0});
    }
    return out;
}

// The stream's blocks against the cheapest; false after reporting the first that differs.
bool expect_cheapest(const stream_maker& s, const std::string& what) {
    const bytes stream = written(s);
    const strict_inflate::result r = strict_inflate::inflate_raw(stream);
    EXPECT_EQ(r.error, "") << what;
    EXPECT_TRUE(r.data == s.data()) << what << ": the blocks stand for other bytes";
    const uint64_t n = s.data().size();
    EXPECT_LE(stream.size(), n + framing * std::max<uint64_t>(1, (n + chunk - 1) / chunk)) << what << ": past the stored bound";
    const std::vector<expected_block> want = cheapest(s.blocks());
    const char* names[] = {"stored", "fixed", "own"};
    for (size_t i = 0; i < std::max(want.size(), r.blocks.size()); ++i) {
        if (i >= want.size() || i >= r.blocks.size()) {
            ADD_FAILURE() << what << ": " << r.blocks.size() << " blocks written, " << want.size() << " cheapest";
            return false;
        }
        const strict_inflate::block& got = r.blocks[i];
        if (got.type != want[i].type || got.bytes != want[i].bytes || (want[i].bits && got.bits != want[i].bits)) {
            ADD_FAILURE() << what << ", block " << i << ": " << names[got.type] << " of " << got.bytes << " bytes in "
                          << got.bits << " bits written, cheapest " << names[want[i].type] << " of " << want[i].bytes
                          << " bytes" << (want[i].bits ? " in " + std::to_string(want[i].bits) + " bits" : "");
            return false;
        }
    }
    return !testing::Test::HasFailure();
}

// A block of random literals after a run of zeros of `length`: cheaper to store than to code
// for short runs, dearer for long ones; the run is all its savings, and they come first.
void run_then_random(stream_maker& s, uint16_t length) { s.zeros(length).random_literals(block_tokens - 2); }

TEST(block_choice, around_the_stored_price_alone_or_by_coded_or_stored_blocks) {
    for (uint16_t length = 3; length <= max_match; ++length) {
        stream_maker alone(7), before(7), after(7), between(7);
        run_then_random(alone, length);
        run_then_random(before, length);
        before.skewed_literals(10);
        after.random_literals(4 * block_tokens);  // a whole chunk stored and a byte of the next
        run_then_random(after, length);
        between.random_literals(block_tokens);
        run_then_random(between, length);
        between.random_literals(100);
        const std::string of = " with a run of " + std::to_string(length);
        if (!expect_cheapest(alone, "final" + of) || !expect_cheapest(before, "before a coded block" + of) ||
            !expect_cheapest(after, "after stored blocks" + of) || !expect_cheapest(between, "between stored blocks" + of)) {
            return;
        }
    }
}

// Streams of two to six blocks, each a mix of every kind of token, the last of any size.
TEST(block_choice, in_streams_of_mixed_blocks) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        stream_maker s(seed);
        std::mt19937 rng(seed);
        const int blocks = 2 + int(rng() % 5);
        for (int b = 0; b < blocks; ++b) {
            const size_t n = b + 1 < blocks ? block_tokens : rng() % block_tokens;
            for (size_t made = 0; made < n;) {
                size_t part = std::min<size_t>(n - made, 1 + rng() % 3000);
                switch (rng() % 5) {
                    case 0: s.random_literals(part); break;
                    case 1: s.skewed_literals(part); break;
                    case 2: s.matches(part); break;
                    case 3: s.zeros(uint16_t(3 + rng() % 256)), part = 2; break;
                    default: s.zero_series(uint16_t(1 + rng() % 300)), part = 2; break;
                }
                made += part;
            }
        }
        if (!expect_cheapest(s, "mixed stream " + std::to_string(seed))) return;
    }
}

}  // namespace
