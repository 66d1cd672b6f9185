// The number writer against the standard library's own: std::to_chars for the shortest
// digits and for a fixed count of decimals, over random bit patterns and the sets of values
// where choosing the digits is hardest. Each function appends, so each is given text that
// already holds something.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <utility>

#include "decimal_values.hpp"
#include "numbers/decimal.hpp"

namespace {

using decimal_values::value_set;

std::string to_chars(double v, std::chars_format format, int precision) {
    char buf[1200];
    return {buf, std::to_chars(buf, buf + sizeof buf, v, format, precision).ptr};
}

std::string hex(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%a", v);
    return buf;
}

using writer = std::function<void(std::string&, double)>;

// Compares what `write` appends with `expected(v, written)` for every value of every set,
// reporting the first few differences of each set. `written` lets a rule that allows two
// answers name the one that was given.
void expect_same(const std::vector<value_set>& sets, const writer& write,
                 const std::function<std::string(double v, const std::string& written)>& expected) {
    for (const value_set& set : sets) {
        int differences = 0;
        std::string text;
        for (double v : set.values) {
            text = "x";
            write(text, v);
            const std::string want = "x" + expected(v, text.substr(1));
            if (text != want && ++differences <= 5) {
                ADD_FAILURE() << set.name << ": " << hex(v) << " written as " << text.substr(1) << ", not "
                              << want.substr(1);
            }
        }
        EXPECT_EQ(differences, 0) << set.name;
    }
}

TEST(decimal, shortest_is_to_chars) {
    expect_same(decimal_values::all_sets(3'000'000), numbers::append_shortest, [](double v, const std::string&) {
        char buf[32];
        return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
    });
}

// Fewer random bit patterns: most are huge or tiny, hundreds of digits in fixed notation.
TEST(decimal, shortest_fixed_is_to_chars_fixed) {
    expect_same(decimal_values::all_sets(100'000), numbers::append_shortest_fixed, [](double v, const std::string&) {
        char buf[400];
        return std::string(buf, std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed).ptr);
    });
}

// From 0 to 30 decimals, varied with v's bits, so that each value is written once.
int decimals_for(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return int((bits ^ bits >> 29 ^ bits >> 52) % 31);
}

// Fewer random bit patterns again, and not the short decimals, which are there for the
// shortest digits: printf takes microseconds over each tiny one.
TEST(decimal, fixed_is_to_chars_with_the_decimals) {
    std::vector<value_set> sets = decimal_values::all_sets(50'000);
    std::erase_if(sets, [](const value_set& set) { return set.name == "short decimals"; });
    expect_same(
        sets, [](std::string& text, double v) { numbers::append_fixed(text, v, decimals_for(v)); },
        [](double v, const std::string&) { return to_chars(v, std::chars_format::fixed, decimals_for(v)); });
}

// The four decimals exactly, rounded half to even, trailing zeros and a negative zero
// dropped; except that the quick path rounds v * 1e4 as computed, so that a value within that
// product's rounding of halfway between two ten-thousandths may be written as either.
std::string four_decimals(double v) {
    std::string s = to_chars(v, std::chars_format::fixed, 4);
    if (s.find('.') != std::string::npos) {
        s.erase(s.find_last_not_of('0') + 1);
        if (s.back() == '.') s.pop_back();
    }
    return s == "-0" ? "0" : s;
}

// Where the quick path serves, and within twice the product's rounding of halfway.
bool near_halfway(double v) {
    const double units = std::abs(v * 1e4);
    if (!(units < 1e15)) return false;
    return std::abs(units - std::floor(units) - 0.5) <= 2 * (std::nextafter(units, HUGE_VAL) - units);
}

TEST(decimal, millimetres_are_four_decimals_exactly) {
    expect_same(decimal_values::all_sets(100'000), numbers::append_millimetres, [](double v, const std::string& written) {
        const std::string exact = four_decimals(v);
        if (written == exact || !near_halfway(v)) return exact;
        // Four of v's steps either side are past halfway, whichever way v * 1e4 rounded.
        const double below = v - 4 * (v - std::nextafter(v, -HUGE_VAL)), above = v + 4 * (std::nextafter(v, HUGE_VAL) - v);
        return written == four_decimals(below) || written == four_decimals(above) ? written : exact;
    });
}

// The quick path rounds v * 1e4 as computed, half to even: a value given to five decimals
// ending in 5 comes out rounded to even, on whichever side of halfway its double lies.
TEST(decimal, millimetres_round_the_product_half_to_even) {
    const std::pair<double, const char*> cases[] = {{0.00025, "0.0002"}, {0.00035, "0.0004"}, {0.00045, "0.0004"},
                                                    {0.00005, "0"},      {-0.00025, "-0.0002"}, {2.00025, "2.0002"}};
    for (const auto& [v, written] : cases) {
        std::string text;
        numbers::append_millimetres(text, v);
        EXPECT_EQ(text, written) << hex(v);
    }
}

}  // namespace
