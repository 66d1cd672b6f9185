/*
 * Decodes deflate data one bit at a time and stops at the first breach of the format. inflate()
 * checks the zlib header and trailer around the blocks, while inflate_raw() reads the blocks
 * alone. Both hand a bit_reader and a result to a reader, whose block methods build prefix codes
 * and decode symbols with them, appending to the result as they go. A breach is thrown as an
 * exception from any depth and turned into the result's error text at the top, so the output and
 * counts gathered before it remain.
 */
#include "strict_inflate.hpp"

#include <algorithm>
#include <stdexcept>

namespace strict_inflate {

namespace {

// Every reason to reject a stream ends the reading with this.
struct invalid : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// p_ is the byte being read and used_ the number of its bits already taken, 0 to 7 between calls.
// At p_ == end_ used_ is 0, so comparing the pointers is enough to detect the end.
class bit_reader {
public:
    bit_reader(const uint8_t* data, size_t size) : start_(data), p_(data), end_(data + size) {}

    // n <= 16 bits, least significant first (RFC 1951 3.1.1).
    uint32_t bits(int n) {
        uint32_t v = 0;
        for (int i = 0; i < n; ++i) v |= uint32_t(bit()) << i;
        return v;
    }
    int bit() {
        if (p_ == end_) throw invalid("the stream ends early");
        int b = *p_ >> used_ & 1;
        if (++used_ == 8) used_ = 0, ++p_;
        return b;
    }
    // The skipped bits are not looked at, whatever their value; on a byte boundary nothing is
    // skipped.
    void skip_to_byte() {
        if (used_ != 0) used_ = 0, ++p_;
    }
    // The reader must stand on a byte boundary, so callers use skip_to_byte() after reading single
    // bits.
    uint8_t byte() {
        if (used_ != 0 || p_ == end_) throw invalid("the stream ends early");
        return *p_++;
    }
    size_t left() const { return size_t(end_ - p_); }
    // Counted in bits from the start: two whole bytes and three bits give 19.
    uint64_t position() const { return 8 * uint64_t(p_ - start_) + uint64_t(used_); }

private:
    const uint8_t *start_, *p_, *end_;
    int used_ = 0;
};

// A canonical prefix code (RFC 1951 3.2.2), read one bit at a time.
class code {
public:
    // kind names the alphabet in messages; may_be_sparse allows the two incomplete distance
    // codes of RFC 1951 3.2.7.
    code(const uint8_t* lengths, int n, const char* kind, bool may_be_sparse = false) {
        // Lengths must be at most 15, the last index of count_. The callers keep to that:
        // three-bit fields give at most 7, the fixed code 9, and decoded code lengths 15.
        for (int s = 0; s < n; ++s) ++count_[lengths[s]];
        count_[0] = 0;
        int used = n - int(std::count(lengths, lengths + n, 0));
        // Kraft sum in units of 2^-15: exactly 2^15 for a complete code.
        int64_t kraft = 0;
        // The fixed literal/length code has 24 codes of 7 bits, 152 of 8 and 112 of 9: 24*256 +
        // 152*128 + 112*64 = 32768, which is complete.
        for (int len = 1; len <= 15; ++len) kraft += int64_t(count_[size_t(len)]) << (15 - len);
        if (kraft > (1 << 15)) throw invalid(std::string("over-subscribed ") + kind + " code");
        bool sparse_ok = may_be_sparse && (used == 0 || (used == 1 && count_[1] == 1));
        if (kraft < (1 << 15) && !sparse_ok) throw invalid(std::string("incomplete ") + kind + " code");
        std::array<int, 16> offset{};
        // offset[len] is where the symbols of that length begin in symbols_. Lengths {2, 1, 3, 3}
        // give offsets 0, 1 and 2 for lengths 1 to 3, and symbols_ becomes 1, 0, 2, 3.
        for (int len = 1; len < 15; ++len) offset[size_t(len + 1)] = offset[size_t(len)] + count_[size_t(len)];
        for (int s = 0; s < n; ++s) {
            if (lengths[s] != 0) symbols_[size_t(offset[lengths[s]]++)] = uint16_t(s);
        }
    }

    // `first` is the lowest code of the current length and `index` the place of its symbol. With
    // the lengths {2, 1, 3, 3}, the bits 110 pass length 1 (1 - 0 is not below 1) and length 2 (3
    // - 2 is not below 1), then match at length 3 with 6 - 6 = 0, giving symbols_[2], symbol 2. A
    // complete code matches within 15 bits, so the throw is for the sparse ones.
    int decode(bit_reader& in, const char* kind) const {
        int code = 0, first = 0, index = 0;
        for (int len = 1; len <= 15; ++len) {
            code |= in.bit();
            int n = count_[size_t(len)];
            if (code - first < n) return symbols_[size_t(index + code - first)];
            index += n, first = (first + n) << 1, code <<= 1;
        }
        throw invalid(std::string("a bit string that is no ") + kind + " code");
    }

private:
    std::array<int, 16> count_{};
    std::array<uint16_t, 320> symbols_{};
};

// Indexed by symbol - 257. Symbol 270 has base 23 and 2 extra bits, so it covers 23 to 26.
static constexpr uint16_t length_base[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                             31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
static constexpr uint8_t length_extra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
// Indexed by symbol. Symbol 10 has base 33 and 4 extra bits, so it covers 33 to 48; the last one
// ends at 24577 + 8191 = 32768.
static constexpr uint16_t distance_base[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
                                               193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
static constexpr uint8_t distance_extra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

class reader {
public:
    explicit reader(bit_reader& in, result& r) : in_(in), r_(r) {}

    void blocks() {
        for (bool final = false; !final;) {
            const uint64_t first_bit = in_.position(), first_byte = r_.data.size();
            final = in_.bit();
            const int type = int(in_.bits(2));
            switch (type) {
                case 0: stored(); break;
                case 1: fixed(); break;
                case 2: dynamic(); break;
                default: throw invalid("block type 3");
            }
            // A block is listed once it is complete; one that throws midway leaves its bytes and
            // token counts in the result but no entry here.
            r_.blocks.push_back({type, in_.position() - first_bit, r_.data.size() - first_byte});
        }
    }

private:
    void stored() {
        ++r_.tokens.stored_blocks;
        in_.skip_to_byte();
        uint32_t len = in_.byte() | uint32_t(in_.byte()) << 8, nlen = in_.byte() | uint32_t(in_.byte()) << 8;
        // A LEN of 5 needs an NLEN of 0xfffa. A LEN of 0 is valid and adds no bytes.
        if ((len ^ 0xffff) != nlen) throw invalid("a stored block's NLEN is not the complement of LEN");
        for (uint32_t i = 0; i < len; ++i) r_.data.push_back(in_.byte());
    }

    void fixed() {
        ++r_.tokens.fixed_blocks;
        uint8_t lengths[288 + 32];
        // Symbols 286 and 287, like distances 30 and 31 below, get lengths because the codes are
        // complete only with them; symbols() rejects them when they occur.
        for (int s = 0; s < 288; ++s) lengths[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
        for (int s = 288; s < 320; ++s) lengths[s] = 5;
        symbols(code(lengths, 288, "literal/length"), code(lengths + 288, 32, "distance"));
    }

    void dynamic() {
        ++r_.tokens.dynamic_blocks;
        int hlit = int(in_.bits(5)) + 257, hdist = int(in_.bits(5)) + 1, hclen = int(in_.bits(4)) + 4;
        // These two limits also keep the code lengths within the 286 + 30 entries of `lengths`.
        if (hlit > 286) throw invalid("more than 286 literal/length codes");
        if (hdist > 30) throw invalid("more than 30 distance codes");
        static constexpr int order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
        uint8_t cl[19] = {};
        for (int i = 0; i < hclen; ++i) cl[order[i]] = uint8_t(in_.bits(3));
        code lengths_code(cl, 19, "code length");
        uint8_t lengths[286 + 30];
        // Both alphabets' lengths form one sequence, so a repeat may run from the literal/length
        // part into the distances.
        for (int i = 0; i < hlit + hdist;) {
            int s = lengths_code.decode(in_, "code length");
            int repeat = 1;
            uint8_t value = uint8_t(s);
            if (s == 16) {
                if (i == 0) throw invalid("a repeat of the previous code length before the first");
                value = lengths[i - 1], repeat = 3 + int(in_.bits(2));
            } else if (s == 17) {
                value = 0, repeat = 3 + int(in_.bits(3));
            } else if (s == 18) {
                value = 0, repeat = 11 + int(in_.bits(7));
            }
            // Checked before the writes: with 258 lengths in all and 250 read, a repeat of 11
            // would reach 261 and is rejected.
            if (i + repeat > hlit + hdist) throw invalid("code lengths run past the codes");
            for (; repeat > 0; --repeat) lengths[i++] = value;
        }
        if (lengths[256] == 0) throw invalid("no code for the end of block");
        symbols(code(lengths, hlit, "literal/length"), code(lengths + hlit, hdist, "distance", true));
    }

    void symbols(const code& litlen, const code& dist) {
        for (;;) {
            int s = litlen.decode(in_, "literal/length");
            if (s < 256) {
                r_.data.push_back(uint8_t(s));
                ++r_.tokens.literals;
                continue;
            }
            if (s == 256) return;
            if (s > 285) throw invalid("length symbol " + std::to_string(s));
            uint32_t extra = in_.bits(length_extra[s - 257]);
            // 227 + 31 would give 258, the length that symbol 285 stands for.
            if (s == 284 && extra == 31) throw invalid("length 258 sent as symbol 284");
            uint32_t len = length_base[s - 257] + extra;
            int d = dist.decode(in_, "distance");
            if (d > 29) throw invalid("distance symbol " + std::to_string(d));
            uint32_t distance = distance_base[d] + in_.bits(distance_extra[d]);
            // The output of earlier blocks counts too, so a match may reach back across block
            // borders.
            if (distance > r_.data.size()) throw invalid("a distance before the first byte");
            size_t to = r_.data.size();
            r_.data.resize(to + len);
            // Pointers are taken after the resize, which may move the data. Copying forward byte
            // by byte lets a match read what it has just written: distance 1 after "a" repeats the
            // "a".
            for (uint8_t *p = r_.data.data() + to, *end = p + len; p < end; ++p) *p = *(p - distance);  // may overlap
            ++r_.tokens.matches[len];
        }
    }

    bit_reader& in_;
    result& r_;
};

// RFC 1950 8.2, the sums reduced every 5,552 bytes, before b can pass 2^32.
uint32_t adler32(const bytes& data) {
    uint64_t a = 1, b = 0;
    for (size_t i = 0; i < data.size(); ++i) {
        a += data[i], b += a;
        // Sums left over after the last full group are reduced in the return. For "a" both are 98,
        // giving 0x00620062.
        if (i % 5552 == 5551) a %= 65521, b %= 65521;
    }
    return uint32_t(b % 65521) << 16 | uint32_t(a % 65521);
}

}  // namespace

result inflate_raw(const bytes& deflate) {
    result r;
    bit_reader in(deflate.data(), deflate.size());
    try {
        reader(in, r).blocks();
    } catch (const invalid& e) {
        // Other exceptions, such as a failed allocation, pass through to the caller.
        r.error = e.what();
    }
    return r;
}

result inflate(const bytes& stream) {
    result r;
    bit_reader in(stream.data(), stream.size());
    try {
        uint8_t cmf = in.byte(), flg = in.byte();
        if ((cmf & 15) != 8 || cmf >> 4 > 7) throw invalid("not deflate with a window of at most 32 KiB");
        // Read as one big-endian number, the two bytes must divide by 31: 0x789c is 30876 = 31 *
        // 996.
        if ((cmf << 8 | flg) % 31 != 0) throw invalid("the header check bits are wrong");
        if (flg & 0x20) throw invalid("a preset dictionary");
        reader(in, r).blocks();
        in.skip_to_byte();
        uint32_t want = 0;
        // The checksum is stored most significant byte first, unlike the fields inside the blocks.
        for (int i = 0; i < 4; ++i) want = want << 8 | in.byte();
        if (in.left() != 0) throw invalid("bytes after the Adler-32");
        if (adler32(r.data) != want) throw invalid("wrong Adler-32");
    } catch (const invalid& e) {
        r.error = e.what();
    }
    return r;
}

}  // namespace strict_inflate
