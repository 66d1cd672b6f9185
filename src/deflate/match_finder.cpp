#include "deflate/match_finder.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <new>

namespace flate {

namespace {

// zlib level 6: the chain walked for a match, a quarter of it once a match of good_length is
// in hand, no lazy search after a match of max_lazy, and no more search after nice_length.
constexpr int max_chain = 128, good_length = 8, max_lazy = 16, nice_length = 128;
// Half the candidates a sheet's searches walk begin with three zeros, in the short gaps
// between ink; a far match there is hardly longer than a near one and costs more to code.
constexpr int zeros_chain = 4;
// Of a match longer than long_match only the first and last match_ends positions are hashed:
// a later match seldom starts inside one, and hashing the rest took a quarter of the time.
constexpr uint32_t long_match = 64, match_ends = 4;
// A match of 3 further back than this costs more than three literals.
constexpr uint64_t too_far = 4096;
constexpr int hash_bits = 15;
// The hash heads keep the low 32 bits of a position, half the cache lines of 64; every
// heads_period positions the heads too old to matter are moved up (see move_old_heads).
constexpr uint64_t heads_period = uint64_t(1) << 31;
// A link to no position within reach: any distance beyond the window ends a walk alike.
constexpr uint64_t none = 0xffff;
// An empty hash head at the start: every position is more than a window past it.
constexpr uint64_t nowhere = uint64_t(0) - (uint64_t(window_size) + 1);
// The zero scan reads whole 64-byte blocks, and hashing reads a byte past the row.
constexpr size_t padding = 64;
// Rows are written after the window's 32 KiB, into room for three times as much.
constexpr size_t room = 3 * window_size;

uint32_t load32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

uint16_t load16(const uint8_t* p) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

uint64_t load64(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

uint32_t common_length(const uint8_t* a, const uint8_t* b, uint32_t limit) {
    uint32_t n = 0;
    for (; n + 8 <= limit; n += 8) {
        uint64_t x = load64(a + n) ^ load64(b + n);
        if (x != 0) return n + uint32_t(std::endian::native == std::endian::little ? std::countr_zero(x) : std::countl_zero(x)) / 8;
    }
    while (n < limit && a[n] == b[n]) ++n;
    return n;
}

// A window no vector can hold cannot be had, like any memory.
size_t window_bytes(size_t row_size) {
    if (row_size > size_t(std::numeric_limits<std::ptrdiff_t>::max()) - window_size - padding) throw std::bad_alloc();
    return window_size + std::max(room, row_size) + padding;
}

}  // namespace

match_finder::match_finder(size_t row_size)
    : row_size_(row_size), window_(window_bytes(row_size)), head_(size_t(1) << hash_bits, uint32_t(nowhere)), link_(window_size, uint16_t(none)) {}

uint8_t* match_finder::row_at(uint64_t pos, uint64_t repeated_from) {
    if (repeated_from < pos) {
        uint64_t keep = std::max(base_, pos > window_size ? pos - window_size : 0);
        if (repeated_from > keep) std::memmove(window_.data(), at(keep), repeated_from - keep);
        base_ = keep;
        uint64_t from = std::max(repeated_from, keep), reach = std::min(pos, repeated_from + max_match - 1);
        if (from < reach) write_repeated(repeated_from, from, reach);
        write_repeated(repeated_from, std::max(from, pos - 1), pos);
    }
    if (pos + row_size_ + padding > base_ + window_.size()) {
        // Keep the last 32 KiB; pos is beyond it, or the row would have fitted.
        uint64_t keep = pos - window_size;
        std::memmove(window_.data(), at(keep), window_size);
        base_ = keep;
    }
    return at(pos);
}

// The bytes from..end - 1 of the repeated rows from `rows` on: 2 where a row starts, else 0.
void match_finder::write_repeated(uint64_t rows, uint64_t from, uint64_t end) {
    std::memset(at(from), 0, end - from);
    uint64_t skipped = (from - rows + row_size_ - 1) / row_size_;
    for (uint64_t row = rows + skipped * row_size_; row < end; row += row_size_) *at(row) = 2;
}

uint64_t match_finder::parse(uint64_t p, uint64_t segment_end, uint64_t row_end, block_writer& out) {
    row_end_ = row_end;
    hashed_ = std::max(hashed_, p);
    match current = find(p, max_chain, min_match - 1);
    for (;;) {
        if (current.length < min_match) {
            out.push(literal(*at(p)));
            ++p;
        } else {
            if (current.length < max_lazy && p + 1 < segment_end) {
                match later = find(p + 1, current.length >= good_length ? max_chain / 4 : max_chain, current.length);
                if (later.length > current.length) {
                    out.push(literal(*at(p)));
                    ++p;
                    current = later;
                    continue;
                }
            }
            out.push_match(current.length, current.distance, at(p));
            uint64_t end = std::min(p + current.length, segment_end);
            if (current.length > long_match) {
                hash_until(std::min(p + match_ends, end));
                hashed_ = std::max(hashed_, std::min(p + current.length - match_ends, end));
            }
            hash_until(end);
            p += current.length;
        }
        if (p >= segment_end) return p;
        current = find(p, max_chain, min_match - 1);
    }
}

// The longest match at p longer than longer_than, or length 0.
match_finder::match match_finder::find(uint64_t p, int chain, uint32_t longer_than) {
    if (row_end_ - p < min_match) return {};
    hash_until(p + 1);
    uint32_t limit = uint32_t(std::min<uint64_t>(max_match, row_end_ - p)), best = longer_than;
    if (best >= limit) return {};
    const uint8_t* here = at(p);
    if (here[0] == 0 && here[1] == 0 && here[2] == 0) chain = std::min(chain, zeros_chain);
    // The walk keeps its state in locals, and takes the bytes of here that a candidate must
    // match once for each best: candidates are many, matches few. Only a candidate longer
    // than best matches bytes best - 1 and best, and 0 and 1. Each step waits on the link
    // before it, so that link's index is the candidate's position masked and nothing more,
    // and the candidate's bytes are found from `origin`, where position 0 would lie (as an
    // integer, which wraps round alike however far below the window that is).
    const uintptr_t origin = reinterpret_cast<uintptr_t>(window_.data()) - uintptr_t(base_);
    auto bytes_at = [](uintptr_t start, int64_t candidate) { return reinterpret_cast<const uint8_t*>(start + uintptr_t(candidate)); };
    uintptr_t origin_at_best = origin + best - 1;
    const uint16_t* link = link_.data();
    const int64_t oldest = int64_t(p - std::min<uint64_t>(p, window_size));
    const uint16_t first_two = load16(here);
    uint16_t last_two = load16(here + best - 1);
    match found;
    // A link beyond the window, or to none, takes the walk below the oldest candidate within
    // reach (and perhaps below 0).
    for (int64_t candidate = int64_t(p); chain > 0; --chain) {
        candidate -= link[uint64_t(candidate) & (window_size - 1)];
        if (candidate < oldest) break;
        if (load16(bytes_at(origin_at_best, candidate)) != last_two || load16(bytes_at(origin, candidate)) != first_two) continue;
        uint32_t len = common_length(bytes_at(origin, candidate), here, limit);
        if (len <= best) continue;
        best = len;
        found = {len, uint32_t(p - uint64_t(candidate))};
        if (len >= nice_length || len == limit) break;
        origin_at_best = origin + best - 1, last_two = load16(here + best - 1);
    }
    if (found.length == min_match && found.distance > too_far) return {};
    return found;
}

// Enters the positions from hashed_ to end into the hash chains, but none whose three bytes
// would run past the row.
void match_finder::hash_until(uint64_t end) {
    end = std::min(end, row_end_ - std::min<uint64_t>(row_end_, min_match - 1));
    if (hashed_ >= end) return;
    if (end - heads_moved_at_ > heads_period) [[unlikely]] hash_past_moves(end);
    hash_range(hashed_, end);
    hashed_ = end;
}

// Hashes up to each move of the heads before end and makes it, out of the way of the loop
// in hash_until, which every search enters.
void match_finder::hash_past_moves(uint64_t end) {
    do {
        uint64_t move = std::max(hashed_, heads_moved_at_ + heads_period);
        hash_range(hashed_, move);
        hashed_ = move;
        move_old_heads(move);
    } while (end - heads_moved_at_ > heads_period);
}

// Every head is a position less than heads_period after the last move and at most a window
// and one before it, so its low 32 bits give it back, and its distance from any position
// hashed before the next move. The loop keeps its position and tables in locals: the stores
// into head_ could otherwise alias the members and force their reload at every position.
void match_finder::hash_range(uint64_t from, uint64_t end) {
    const uint8_t* bytes = at(from);
    uint32_t* head = head_.data();
    uint16_t* link = link_.data();
    for (uint64_t pos = from; pos < end; ++pos, ++bytes) {
        uint32_t h = (load32(bytes) & 0xffffff) * 2654435761u >> (32 - hash_bits);
        uint64_t back = uint32_t(uint32_t(pos) - head[h]);
        link[pos & (window_size - 1)] = uint16_t(std::min<uint64_t>(back, none));
        head[h] = uint32_t(pos);
    }
}

// Heads more than a window before p are set to a window and one before it: too far, and
// within reach of the low 32 bits until the next move.
void match_finder::move_old_heads(uint64_t p) {
    uint64_t oldest = heads_moved_at_ - window_size - 1;
    for (uint32_t& h : head_) {
        uint64_t pos = oldest + uint32_t(h - uint32_t(oldest));
        if (p - pos > window_size) h = uint32_t(p - window_size - 1);
    }
    heads_moved_at_ = p;
}

}  // namespace flate
