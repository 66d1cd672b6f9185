// The encoder's Adler-32 against zlib's, for every length about the vector width and the
// reduction, from sums near their modulus, on bytes that make the sums grow fastest.
#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <vector>

#include "deflate/adler32.hpp"

namespace {

// Runs the encoder's checksum functions and zlib's adler32_z over the same input and requires
// equal results. The first test reads buffers of random bytes and of 255s; in the second, flate
// gets only a count of zeros while zlib reads real ones. Starting from values other than 1 checks
// that a running checksum can be continued.
TEST(adler32, agrees_with_zlib) {
    std::mt19937 rng(1950);
    std::vector<uint8_t> random(12000), full(12000, 255);
    for (uint8_t& b : random) b = uint8_t(rng());
    std::vector<size_t> lengths;
    for (size_t n = 0; n <= 80; ++n) lengths.push_back(n);
    for (size_t n : {5536u, 5551u, 5552u, 5553u, 5568u, 11104u, 11120u, 12000u}) lengths.push_back(n);
    // The high half holds the sum of sums and the low half the byte sum, both below 65521, so
    // 65520 is the largest either can start from.
    for (uint32_t start : {1u, 65520u << 16 | 65520u, uint32_t(rng()) % 65521 << 16 | uint32_t(rng()) % 65521}) {
        for (const auto* bytes : {&random, &full}) {
            for (size_t n : lengths) {
                for (size_t offset : {0u, 1u, 7u}) {
                    const uint8_t* p = bytes->data() + offset;
                    // Keeps the read inside the buffer: length 12000 at offset 7 becomes 11993.
                    size_t len = std::min(n, bytes->size() - offset);
                    ASSERT_EQ(flate::adler32(start, p, len), uint32_t(adler32_z(start, p, len)))
                        << "length " << len << ", from " << start << (bytes == &full ? ", bytes of 255" : "");
                }
            }
        }
    }
}

TEST(adler32, of_zeros_in_closed_form_agrees_with_zlib) {
    std::vector<uint8_t> zeros(70000, 0);
    for (uint32_t start : {1u, 65520u << 16 | 65520u, 12345u << 16 | 54321u}) {
        // Zeros leave the low sum a alone and add a to the high one n times, modulo 65521. From
        // start 1, 65521 zeros give back 1, and 65522 give 65537.
        for (size_t n : {0u, 1u, 65520u, 65521u, 65522u, 70000u}) {
            EXPECT_EQ(flate::adler32_of_zeros(start, n), uint32_t(adler32_z(start, zeros.data(), n))) << n;
        }
    }
}

}  // namespace
