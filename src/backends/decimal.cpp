/*
 * Writes a double as text with at most four decimals, through integer arithmetic where the scaled
 * value fits and through to_chars elsewhere.
 */
#include "backends/decimal.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace backends {

namespace {

void append_exact(std::string& text, double v) {
    char buf[400];
    // Fixed notation of the largest double has 309 digits before the point, so 400 characters hold
    // it with sign and decimals.
    char* end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 4).ptr;
    while (end[-1] == '0') --end;
    if (end[-1] == '.') --end;
    std::string_view s(buf, size_t(end - buf));
    text += s == "-0" ? "0" : s;
}

}  // namespace

// Whole ten-thousandths in an integer are quicker to write than to_chars's exact decimal
// expansion, which serves where they do not fit.
void append_decimal(std::string& text, double v) {
    const double units = std::nearbyint(v * 1e4);
    // Negated so that a NaN, which fails each comparison, also goes this way and never reaches the
    // integer cast.
    if (!(std::abs(units) < 1e15)) return append_exact(text, v);
    const int64_t n = int64_t(units);
    const uint64_t magnitude = uint64_t(n < 0 ? -n : n);
    char buf[32], *end = buf;
    if (n < 0) *end++ = '-';
    end = std::to_chars(end, buf + sizeof buf, magnitude / 10000).ptr;
    if (uint64_t fraction = magnitude % 10000) {
        *end++ = '.';
        // Leading zeros of the fraction are kept and trailing ones never written: 500 gives '0',
        // then '5', and stops, so 0.05 comes out whole.
        for (uint64_t unit = 1000; fraction != 0; unit /= 10) {
            *end++ = char('0' + fraction / unit);
            fraction %= unit;
        }
    }
    text.append(buf, end);
}

void append_point(std::string& text, geometry::point p) {
    append_decimal(text, p.x);
    text += ' ';
    append_decimal(text, p.y);
}

}  // namespace backends
