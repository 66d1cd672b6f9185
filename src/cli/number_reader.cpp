#include "cli/number_reader.hpp"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace cli {

namespace {

constexpr double mm_per_inch = 25.4;
constexpr double steps_per_mm = 1e4;  // the 0.0001 mm the files record lengths in

bool digit(char c) { return std::isdigit(static_cast<unsigned char>(c)); }
bool named(const char* unit, const char* name) { return strcasecmp(unit, name) == 0; }

// The length of the decimal numeral `text` starts with: a sign, digits with at most one
// decimal point among them, and an exponent, the sign and exponent optional; 0 when there is
// none. (strtod would also read hexadecimal, "0x4" or "0x1p2", words such as "inf", and
// leading spaces.)
size_t decimal_numeral(const char* text) {
    size_t i = *text == '+' || *text == '-', digits = 0;
    for (; digit(text[i]); ++i) ++digits;
    if (text[i] == '.') {
        for (++i; digit(text[i]); ++i) ++digits;
    }
    if (digits == 0) return 0;
    if (text[i] == 'e' || text[i] == 'E') {
        size_t e = i + 1 + (text[i + 1] == '+' || text[i + 1] == '-');
        if (digit(text[e])) {
            while (digit(text[e])) ++e;
            i = e;
        }
    }
    return i;
}

size_t whole_numeral(const char* text) {
    size_t i = 0;
    while (digit(text[i])) ++i;
    return i;
}

double number(const char* text, size_t n) { return std::strtod(std::string(text, n).c_str(), nullptr); }

// To the nearest step, a negative zero made 0; values far past every bound as they are.
double to_step(double v) {
    if (std::abs(v) < 1e12) v = std::round(v * steps_per_mm) / steps_per_mm;
    return v + 0.0;
}

std::optional<double> finite(double v) {
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

// "3/16in": whole numbers over and under the line, in inches.
std::optional<double> fraction_of_an_inch(const char* text) {
    const size_t over = whole_numeral(text);
    if (over == 0 || text[over] != '/') return std::nullopt;
    const char* under_text = text + over + 1;
    const size_t under = whole_numeral(under_text);
    if (under == 0 || !named(under_text + under, "in")) return std::nullopt;
    return finite(to_step(number(text, over) / number(under_text, under) * mm_per_inch));
}

std::optional<double> count_of(const char* text) {
    const size_t sign = *text == '+', n = whole_numeral(text + sign);
    if (n == 0 || n > 9 || text[sign + n] != '\0') return std::nullopt;
    return number(text + sign, n);
}

}  // namespace

std::optional<double> value_of(const std::string& text, unit_kind kind) {
    const char* t = text.c_str();
    if (kind == unit_kind::count) return count_of(t);
    if (std::optional<double> inches = fraction_of_an_inch(t)) return inches;
    const size_t n = decimal_numeral(t);
    if (n == 0) return std::nullopt;
    const double v = number(t, n);
    const char* unit = t + n;
    if (*unit == '\0' || named(unit, "mm")) return finite(to_step(v));
    if (named(unit, "in")) return finite(to_step(v * mm_per_inch));
    if (kind == unit_kind::pitch && named(unit, "spi")) return finite(mm_per_inch / v);
    return std::nullopt;
}

std::optional<design::fcoords> paper_size_of(const std::string& text) {
    const char* t = text.c_str();
    const size_t w = decimal_numeral(t);
    if (w == 0 || (t[w] != 'x' && t[w] != 'X')) return std::nullopt;
    const char* height = t + w + 1;
    const size_t h = decimal_numeral(height);
    if (h == 0 || !(height[h] == '\0' || named(height + h, "mm"))) return std::nullopt;
    const std::optional<double> x = finite(to_step(number(t, w))), y = finite(to_step(number(height, h)));
    if (!x || !y) return std::nullopt;
    return design::fcoords{*x, *y};
}

std::optional<rewriting> rewritten(const std::string& text, unit_kind kind) {
    std::string written;
    bool comma = false;
    for (char c : text) {
        if (std::isspace(static_cast<unsigned char>(c))) continue;
        comma = comma || c == ',';
        written += c == ',' ? '.' : c;
    }
    if (written == text || !value_of(written, kind)) return std::nullopt;
    return rewriting{written, "write " + written + (comma ? ", with a decimal point" : "")};
}

bool is_unit(const std::string& word, unit_kind kind) {
    const char* w = word.c_str();
    if (kind == unit_kind::count) return false;
    return named(w, "mm") || named(w, "in") || (kind == unit_kind::pitch && named(w, "spi"));
}

}  // namespace cli
