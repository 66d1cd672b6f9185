#include "decimal_values.hpp"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>

namespace decimal_values {

namespace {

// Only the generator's raw output, strtod, nextafter and the four operations, which give
// the same doubles with every standard library: its distributions and cosines may not. Each
// set has a generator of its own, and each draw a statement of its own, so that neither the
// size of another set nor the order in which a compiler evaluates arguments changes a value.
using generator = std::mt19937_64;

double from_bits(uint64_t bits) {
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// [0, 1), from the top 53 bits.
double unit(generator& random) { return double(random() >> 11) * 0x1p-53; }

double parsed(const char* format, uint64_t digits, int exponent) {
    char text[64];
    std::snprintf(text, sizeof text, format, static_cast<unsigned long long>(digits), exponent);
    return std::strtod(text, nullptr);
}

void add_with_neighbours(std::vector<double>& values, double v) {
    values.push_back(v);
    values.push_back(std::nextafter(v, 0.0));
    values.push_back(std::nextafter(v, HUGE_VAL));
}

std::vector<double> random_bits(size_t count) {
    generator random(1);
    std::vector<double> values(count);
    for (double& v : values) v = from_bits(random());
    return values;
}

std::vector<double> powers_of_two() {
    std::vector<double> values;
    for (int e = -1074; e <= 1023; ++e) add_with_neighbours(values, std::ldexp(1.0, e));
    return values;
}

std::vector<double> powers_of_ten() {
    std::vector<double> values;
    for (int e = -323; e <= 308; ++e) add_with_neighbours(values, parsed("%llue%d", 1, e));
    return values;
}

std::vector<double> integers() {
    generator random(2);
    std::vector<double> values;
    for (int i = 0; i <= 100'000; ++i) values.push_back(i);
    for (int k = 0; k <= 64; ++k) {
        for (int d = -3; d <= 3; ++d) values.push_back(std::ldexp(1.0, k) + d);
    }
    for (int i = 0; i < 50'000; ++i) {
        values.push_back(double(random() >> 11));             // below 2^53: exact
        values.push_back(double(random()));                   // below 2^64: rounded
        const uint64_t digits = random() % 1'000'000;
        values.push_back(parsed("%llue%d", digits, int(random() % 23)));  // ending in zeros
    }
    return values;
}

// Decimals of 1 to 17 digits at any exponent, which come back as the double nearest to them,
// and 18-digit ones ending in 5, halfway between two of 17 digits.
std::vector<double> short_decimals() {
    generator random(3);
    std::vector<double> values;
    uint64_t powers[18] = {1};
    for (int i = 1; i < 18; ++i) powers[i] = powers[i - 1] * 10;
    for (int i = 0; i < 200'000; ++i) {
        const int count = int(1 + random() % 17), exponent = int(random() % 661) - 340;
        values.push_back(parsed("%llue%d", random() % powers[count], exponent));
    }
    for (int i = 0; i < 100'000; ++i) {
        const int exponent = int(random() % 661) - 340;
        values.push_back(parsed("%llu5e%d", powers[16] + random() % (9 * powers[16]), exponent));
    }
    return values;
}

// Millimetres as the design makes them: four decimals and their neighbours, 1/30 mm steps
// (a pixel), arithmetic on both, and the same as PDF points.
std::vector<double> design_values() {
    generator random(4);
    std::vector<double> values;
    for (int k = 0; k <= 100'000; ++k) add_with_neighbours(values, k / 1e4);
    for (int i = 0; i < 50'000; ++i) add_with_neighbours(values, double(random() % 10'000'000) / 1e4);
    for (int i = 0; i <= 18'000; ++i) {
        values.push_back(i / 30.0);
        values.push_back(i * (1 / 30.0));
    }
    for (int i = 0; i < 50'000; ++i) {
        const double mm = double(random() % 3'000'000) / 1e4, pixel = double(random() % 9'000) / 30;
        const double arc = 300 * unit(random);
        values.push_back(10 + arc);
        values.push_back(mm + pixel);
        values.push_back(297 - arc);
        values.push_back(-arc);
        values.push_back(mm * (72 / 25.4));
        values.push_back(arc * arc);
        values.push_back(std::sqrt(arc));
    }
    return values;
}

std::vector<double> subnormals() {
    generator random(5);
    std::vector<double> values;
    for (uint64_t t = 1; t <= 20'000; ++t) values.push_back(from_bits(t));
    for (uint64_t t = 1; t <= 100; ++t) values.push_back(-from_bits(t));
    for (uint64_t j = 1; j <= 1'000; ++j) values.push_back(from_bits((uint64_t(1) << 52) - j));
    for (int i = 0; i < 50'000; ++i) values.push_back(from_bits(random() >> 12));
    return values;
}

std::vector<double> extremes() {
    using limits = std::numeric_limits<double>;
    std::vector<double> values = {0.0,
                                  -0.0,
                                  limits::denorm_min(),
                                  -limits::denorm_min(),
                                  limits::lowest(),
                                  limits::infinity(),
                                  -limits::infinity(),
                                  limits::quiet_NaN(),
                                  -limits::quiet_NaN(),
                                  from_bits(0x7ff0000000000001),   // signalling
                                  from_bits(0xfff0000000000001)};
    add_with_neighbours(values, limits::max());
    add_with_neighbours(values, limits::min());
    return values;
}

}  // namespace

std::vector<value_set> all_sets(size_t random_count) {
    return {{"random bit patterns", random_bits(random_count)},
            {"powers of two and their neighbours", powers_of_two()},
            {"powers of ten and their neighbours", powers_of_ten()},
            {"integers", integers()},
            {"short decimals", short_decimals()},
            {"design values", design_values()},
            {"subnormals", subnormals()},
            {"extremes", extremes()}};
}

}  // namespace decimal_values
