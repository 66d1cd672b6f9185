// The values of the design's options read from their text: every form a length, a pitch, a
// count of layers and a paper's size may take, and those refused, and the way a value nearly
// written is told to be written. (Each option's own forms are in options_test.cpp.)
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "cli/number_reader.hpp"

namespace {

using cli::unit_kind;

struct read_case {
    std::string text;
    unit_kind kind;
    std::optional<double> value;  // none: refused
};

void PrintTo(const read_case& c, std::ostream* os) { *os << "'" << c.text << "'"; }

class number_reader : public testing::TestWithParam<read_case> {};

TEST_P(number_reader, reads_each_form_allowed_and_refuses_the_others) {
    const read_case& c = GetParam();
    const std::optional<double> v = cli::value_of(c.text, c.kind);
    ASSERT_EQ(v.has_value(), c.value.has_value()) << (v ? *v : 0);
    // The value itself, to the last bit, and never a negative zero.
    if (v) EXPECT_EQ(*v, *c.value);
    if (v && *v == 0) EXPECT_FALSE(std::signbit(*v));
}

constexpr unit_kind length = unit_kind::length, pitch = unit_kind::pitch, count = unit_kind::count;
const std::nullopt_t refused = std::nullopt;

INSTANTIATE_TEST_SUITE_P(
    forms, number_reader,
    testing::Values(
        // Millimetres, bare or with their unit in any case; a sign, a leading or trailing
        // point, an exponent.
        read_case{"4", length, 4}, read_case{"4mm", length, 4}, read_case{"4MM", length, 4}, read_case{"+4", length, 4},
        read_case{".5", length, 0.5}, read_case{"4.", length, 4}, read_case{"0.5e1", length, 5}, read_case{"-3", length, -3},
        read_case{"-0", length, 0},
        // Inches, a decimal or a fraction of whole numbers, "in" in any case.
        read_case{"7.5in", length, 190.5}, read_case{"7.5IN", length, 190.5}, read_case{".25in", length, 6.35},
        read_case{"1/4in", length, 6.35}, read_case{"3/16in", length, 4.7625}, read_case{"3/16In", length, 4.7625},
        read_case{"1/32in", length, 0.7938}, read_case{"1/3in", length, 8.4667}, read_case{"0/4in", length, 0},
        // Taken to the 0.0001 mm the files record.
        read_case{"0.50004", length, 0.5}, read_case{"1e-300", length, 0}, read_case{"2.00006mm", length, 2.0001},
        read_case{"-1e-300", length, 0},
        // Stitches per inch for the pitch alone, kept exact.
        read_case{"7spi", pitch, 25.4 / 7}, read_case{"7SPI", pitch, 25.4 / 7}, read_case{"0.15in", pitch, 3.81},
        read_case{"1/7in", pitch, 3.6286}, read_case{"3.38", pitch, 3.38},
        // Not numbers, not these units, nor written so.
        read_case{"", length, refused}, read_case{".", length, refused}, read_case{"-", length, refused},
        read_case{"+", length, refused}, read_case{"in", length, refused}, read_case{"mm", length, refused},
        read_case{"e5", length, refused}, read_case{"4e", length, refused}, read_case{"4 mm", length, refused},
        read_case{" 4", length, refused}, read_case{"4 in", length, refused}, read_case{"4inch", length, refused},
        read_case{"4spi", length, refused}, read_case{"4mmin", length, refused}, read_case{"3,38", length, refused},
        read_case{"0x4", length, refused}, read_case{"0x1in", length, refused}, read_case{"inf", length, refused},
        read_case{"nan", length, refused}, read_case{"1e400", length, refused}, read_case{"1e400in", length, refused},
        // A fraction only of whole numbers, only of an inch.
        read_case{"1/4", length, refused}, read_case{"1/4mm", length, refused}, read_case{"-1/4in", length, refused},
        read_case{"+1/4in", length, refused}, read_case{"1/0in", length, refused}, read_case{"1/in", length, refused},
        read_case{"/4in", length, refused}, read_case{"1.5/4in", length, refused}, read_case{"1/4.0in", length, refused},
        read_case{"1 1/4in", length, refused}, read_case{"1/4 in", length, refused}, read_case{"1/4spi", pitch, refused},
        read_case{"0spi", pitch, refused}, read_case{"7 spi", pitch, refused}, read_case{"1e-320spi", pitch, refused},
        // A count of layers: a whole number.
        read_case{"3", count, 3}, read_case{"+3", count, 3}, read_case{"03", count, 3}, read_case{"3.0", count, refused},
        read_case{"3.5", count, refused}, read_case{"-3", count, refused}, read_case{"3e0", count, refused},
        read_case{"", count, refused}, read_case{"three", count, refused}, read_case{"1234567890", count, refused},
        read_case{"3in", count, refused}));

TEST(number_reader, reads_a_papers_size_in_millimetres) {
    const std::pair<std::string, std::optional<design::fcoords>> cases[] = {
        {"420x297", design::fcoords{420, 297}}, {"420X297", design::fcoords{420, 297}},
        {"420x297mm", design::fcoords{420, 297}}, {"210.00004x297", design::fcoords{210, 297}},
        {"420x", std::nullopt}, {"x297", std::nullopt}, {"420*297", std::nullopt}, {"420 x 297", std::nullopt},
        {"420x297in", std::nullopt}, {"a4", std::nullopt}, {"420x297x1", std::nullopt},
    };
    for (const auto& [text, size] : cases) {
        const std::optional<design::fcoords> got = cli::paper_size_of(text);
        ASSERT_EQ(got.has_value(), size.has_value()) << text;
        if (got) EXPECT_TRUE(got->X == size->X && got->Y == size->Y) << text;
    }
}

// A value written with a space or a comma is told how to be written, when that reads.
TEST(number_reader, tells_how_a_value_nearly_written_is_written) {
    const struct {
        std::string text;
        unit_kind kind;
        std::string hint;  // "" for none
    } cases[] = {
        {"7 spi", pitch, "write 7spi"},  {"3,38", pitch, "write 3.38, with a decimal point"},
        {"1 / 4 in", length, "write 1/4in"}, {"3,5 mm", length, "write 3.5mm, with a decimal point"},
        {"7 spi", length, ""},           {"4", length, ""}, {"abc", length, ""}, {"3 , 5", count, ""},
    };
    for (const auto& c : cases) {
        const std::optional<cli::rewriting> r = cli::rewritten(c.text, c.kind);
        EXPECT_EQ(r ? r->hint : "", c.hint) << c.text;
    }
}

}  // namespace
