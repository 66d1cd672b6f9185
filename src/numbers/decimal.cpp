#include "numbers/decimal.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string_view>
#include <vector>

namespace numbers {

namespace {

using uint128 = unsigned __int128;

// The shortest digits by Schubfach (R. Giulietti, "The Schubfach way to render doubles",
// 2020). A double c 2^q, c < 2^53, rounds back from every decimal in its interval, of width
// 2^q (3/4 of it below a power of two). Scaled by 10^-k, where 10^k is the largest power of
// ten not above that width, the interval holds at most one multiple of 10 and at least one
// integer: the multiple of 10 when there is one, else the integer nearer to v, is the
// shortest decimal. The scaling needs 10^-k to 126 bits and each product only rounded to
// odd, which keeps enough of the dropped bits to decide the comparisons exactly.

constexpr int min_q = -1074;              // a double's smallest binary exponent
constexpr uint64_t hidden_bit = 1ull << 52;
constexpr int min_k = -324, max_k = 292;  // floor(log10(2^q)) over the doubles' q

// floor(log10(2^q)) and floor(log10(3/4 2^q)), with log10(2) and log10(3/4) rounded down to
// 41 bits: exact for every q a double has, and well beyond.
int floor_log10_pow2(int q) { return int(int64_t(q) * 661971961083 >> 41); }
int floor_log10_three_quarters_pow2(int q) { return int((int64_t(q) * 661971961083 - 274743187321) >> 41); }

// 10^-k as g 2^r: (g - 1) 2^r <= 10^-k < g 2^r with 2^125 <= g < 2^126; log2 is
// floor(log2(10^-k)), which is r + 125.
struct power_of_ten {
    uint128 g;
    int log2;
};

// Whole numbers of up to 1,025 bits for the table's computation: 32-bit limbs, lowest first.
using big = std::vector<uint32_t>;

int bit_length(const big& n) { return 32 * int(n.size() - 1) + std::bit_width(n.back()); }

// One more than the top 126 bits of n, as a number: floor(n 2^(126 - bit_length(n))) + 1.
uint128 top_bits_plus_one(const big& n) {
    const int length = bit_length(n);
    uint128 g = 0;
    for (int i = length - 1; i >= length - 126; --i) g = g << 1 | (i >= 0 && (n[size_t(i) / 32] >> (i % 32) & 1));
    return g + 1;
}

void multiply_by_5(big& n) {
    uint64_t carry = 0;
    for (uint32_t& limb : n) {
        carry += uint64_t(limb) * 5;
        limb = uint32_t(carry);
        carry >>= 32;
    }
    if (carry != 0) n.push_back(uint32_t(carry));
}

void divide_by_5(big& n) {
    uint64_t rest = 0;
    for (size_t i = n.size(); i-- > 0;) {
        rest = rest << 32 | n[i];
        n[i] = uint32_t(rest / 5);
        rest %= 5;
    }
    while (n.back() == 0) n.pop_back();
}

// Computed exactly at first use rather than written out: 617 entries, from some hundred
// thousand steps on numbers of at most 33 limbs. A local static, it is made once whichever
// thread asks first, the others waiting until it is whole.
class powers_of_ten {
public:
    powers_of_ten() {
        // 10^j = 5^j 2^j for j = -k >= 0: the top bits are those of 5^j.
        big five_to_j = {1};
        for (int k = 0; k >= min_k; --k) {
            at(k) = {top_bits_plus_one(five_to_j), -k + bit_length(five_to_j) - 1};
            multiply_by_5(five_to_j);
        }
        // 10^-k = 2^-k / 5^k for k > 0: the top bits are those of floor(2^m / 5^k), each
        // quotient the one before divided by 5, which rounds down as dividing once would.
        // It has m + 1 - bit_length(5^k) bits, at least 126 while m - 125 covers 5^292.
        constexpr int m = 1024;
        big quotient(m / 32 + 1, 0);
        quotient.back() = 1;
        for (int k = 1; k <= max_k; ++k) {
            divide_by_5(quotient);
            const int five_to_k_bits = m + 1 - bit_length(quotient);
            at(k) = {top_bits_plus_one(quotient), -k - five_to_k_bits};
        }
    }
    const power_of_ten& operator[](int k) const { return table_[size_t(k - min_k)]; }

private:
    power_of_ten& at(int k) { return table_[size_t(k - min_k)]; }
    std::array<power_of_ten, max_k - min_k + 1> table_;
};

// floor(g cp / 2^127), its lowest bit set when the division drops anything from
// floor(g cp / 2^64). The bits below that are g's excess over 10^-k times cp < 2^60, not
// v's: a v halfway between two decimals must come out exactly halfway.
uint64_t round_to_odd(uint128 g, uint64_t cp) {
    const uint128 x = uint128(uint64_t(g >> 64)) * cp + (uint128(uint64_t(g)) * cp >> 64);
    return uint64_t(x >> 63) | ((uint64_t(x) << 1) != 0);
}

// digits 10^exponent.
struct decimal {
    uint64_t digits;
    int exponent;
};

// The shortest decimal of c 2^q.
decimal shortest(uint64_t c, int q) {
    static const powers_of_ten powers;
    // In quarters of 2^q: v is 4c, the interval's ends 4c - 2 and 4c + 2, or 4c - 1 below a
    // power of two, where the double below is nearer. The ends round back to v, and so
    // belong to the interval, when c is even.
    const uint64_t cb = c << 2, cbr = cb + 2, odd = c & 1;
    const bool even_spacing = c != hidden_bit || q == min_q;
    const uint64_t cbl = even_spacing ? cb - 2 : cb - 1;
    const int k = even_spacing ? floor_log10_pow2(q) : floor_log10_three_quarters_pow2(q);
    const power_of_ten& p = powers[k];
    // 4 v 10^-k and the ends so scaled: g 2^r 2^q = g 2^(h - 127) with h from 2 to 5.
    const int h = q + p.log2 + 2;
    const uint64_t vb = round_to_odd(p.g, cb << h), vbl = round_to_odd(p.g, cbl << h),
                   vbr = round_to_odd(p.g, cbr << h);
    const uint64_t s = vb >> 2;
    const uint64_t s10 = s / 10 * 10, t10 = s10 + 10;
    const bool s10_in = vbl + odd <= s10 << 2, t10_in = (t10 << 2) + odd <= vbr;
    if (s10_in != t10_in) return {s10_in ? s10 : t10, k};
    const uint64_t t = s + 1;
    const bool s_in = vbl + odd <= s << 2, t_in = (t << 2) + odd <= vbr;
    if (s_in != t_in) return {s_in ? s : t, k};
    // Both read back as v: the nearer, the even one when v lies halfway.
    const uint64_t halfway = (s + t) << 1;
    return {vb < halfway || (vb == halfway && s % 2 == 0) ? s : t, k};
}

// The shortest decimal of a finite v > 0, without trailing zeros.
decimal shortest(double v) {
    uint64_t bits;  // std::bit_cast is missing from the WebAssembly build's library
    std::memcpy(&bits, &v, sizeof bits);
    const uint64_t fraction = bits & (hidden_bit - 1);
    const int biased = int(bits >> 52);
    decimal d;
    if (biased == 0) {
        d = shortest(fraction, min_q);  // subnormal
    } else {
        const uint64_t c = hidden_bit | fraction;
        const int q = biased + min_q - 1;
        // A whole number below 2^53 is its own shortest decimal.
        const bool whole = q < 0 && q > -53 && (c & ((uint64_t(1) << -q) - 1)) == 0;
        d = whole ? decimal{c >> -q, 0} : shortest(c, q);
    }
    while (d.digits % 10 == 0) {
        d.digits /= 10;
        ++d.exponent;
    }
    return d;
}

// The sign, then what to_chars writes for zeros, infinities and NaNs, or nullptr for the
// others.
char* sign_or_special(char* out, double v) {
    if (std::signbit(v)) *out++ = '-';
    const char* special = std::isnan(v) ? "nan" : std::isinf(v) ? "inf" : v == 0 ? "0" : nullptr;
    if (special == nullptr) return nullptr;
    while (*special != 0) *out++ = *special++;
    return out;
}

// A whole |v| in all its digits, as printf's "%.0f": above 2^53 the shortest decimal's
// zeros would stand for digits that v has.
char* whole(char* out, char* last, double magnitude) {
    if (magnitude < 0x1p64) return std::to_chars(out, last, uint64_t(magnitude)).ptr;
    return out + std::snprintf(out, size_t(last - out), "%.0f", magnitude);
}

// The shortest decimal's digits and the place of its point, counted from the first digit.
struct digits {
    char text[20];
    int count;
    int point;
    explicit digits(decimal d)
        : count(int(std::to_chars(text, text + sizeof text, d.digits).ptr - text)), point(count + d.exponent) {}
};

// The digits in fixed notation, when the decimal is not whole: up to 343 characters.
char* with_point(char* out, const digits& d) {
    if (d.point > 0) {
        out = std::copy(d.text, d.text + d.point, out);
        *out++ = '.';
        return std::copy(d.text + d.point, d.text + d.count, out);
    }
    *out++ = '0';
    *out++ = '.';
    out = std::fill_n(out, -d.point, '0');
    return std::copy(d.text, d.text + d.count, out);
}

// "1e-05", "1.5e+20": at least two digits of exponent.
char* scientific(char* out, const digits& d) {
    *out++ = d.text[0];
    if (d.count > 1) {
        *out++ = '.';
        out = std::copy(d.text + 1, d.text + d.count, out);
    }
    const int exponent = d.point - 1;
    *out++ = 'e';
    *out++ = exponent < 0 ? '-' : '+';
    if (std::abs(exponent) < 10) *out++ = '0';
    return std::to_chars(out, out + 3, std::abs(exponent)).ptr;
}

// Fixed or scientific notation, whichever is shorter, of a finite v > 0: at most 24
// characters.
char* shortest_notation(char* out, char* last, double v) {
    const decimal d = shortest(v);
    const digits ds(d);
    const int exponent = ds.point - 1;
    const int scientific_length = ds.count + (ds.count > 1) + (std::abs(exponent) < 100 ? 4 : 5);
    const int fixed_length = d.exponent >= 0 ? ds.point : ds.point > 0 ? ds.count + 1 : ds.count + 2 - ds.point;
    if (fixed_length > scientific_length) return scientific(out, ds);
    return d.exponent >= 0 ? whole(out, last, v) : with_point(out, ds);
}

// Fixed notation of a finite v > 0: at most 343 characters.
char* fixed_notation(char* out, char* last, double v) {
    const decimal d = shortest(v);
    return d.exponent >= 0 ? whole(out, last, v) : with_point(out, digits(d));
}

// printf's exact digits, for the values too large for the quick path: never a negative zero.
void append_four_decimals_exactly(std::string& text, double v) {
    char buf[320];  // the widest double in %.4f
    std::string_view s(buf, size_t(std::snprintf(buf, sizeof buf, "%.4f", v)));
    s.remove_suffix(s.size() - 1 - s.find_last_not_of('0'));
    if (s.back() == '.') s.remove_suffix(1);
    text += s;
}

}  // namespace

void append_shortest(std::string& text, double v) {
    char buf[32];  // "-", 17 digits, ".", "e-308"; fixed notation only when no longer
    char* end = sign_or_special(buf, v);
    if (end == nullptr) end = shortest_notation(buf + std::signbit(v), std::end(buf), std::abs(v));
    text.append(buf, end);
}

void append_shortest_fixed(std::string& text, double v) {
    char buf[350];
    char* end = sign_or_special(buf, v);
    if (end == nullptr) end = fixed_notation(buf + std::signbit(v), std::end(buf), std::abs(v));
    text.append(buf, end);
}

// Whole ten-thousandths in an integer are quicker to write than printf's exact decimal
// expansion, which serves where they do not fit.
void append_millimetres(std::string& text, double v) {
    const double units = std::nearbyint(v * 1e4);
    if (!(std::abs(units) < 1e15)) return append_four_decimals_exactly(text, v);
    const int64_t n = int64_t(units);
    const uint64_t magnitude = uint64_t(n < 0 ? -n : n);
    char buf[32], *end = buf;
    if (n < 0) *end++ = '-';
    end = std::to_chars(end, buf + sizeof buf, magnitude / 10000).ptr;
    if (uint64_t fraction = magnitude % 10000) {
        *end++ = '.';
        for (uint64_t unit = 1000; fraction != 0; unit /= 10) {
            *end++ = char('0' + fraction / unit);
            fraction %= unit;
        }
    }
    text.append(buf, end);
}

void append_fixed(std::string& text, double v, int decimals) {
    char buf[64];
    const int length = std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    if (length < int(sizeof buf)) {
        text.append(buf, size_t(length));
        return;
    }
    const size_t at = text.size();
    text.resize(at + size_t(length) + 1);
    std::snprintf(&text[at], size_t(length) + 1, "%.*f", decimals, v);
    text.pop_back();
}

}  // namespace numbers
