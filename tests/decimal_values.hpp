// The doubles the number writer is checked on, in named sets: random bit patterns, the values
// where choosing the digits is hardest, and the values the design writes. Shared by the unit
// test and by the comparison of the WebAssembly build with the native one.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace decimal_values {

struct value_set {
    std::string name;
    std::vector<double> values;
};

// The random set has `random_count` values, from a fixed seed; the others are fixed.
std::vector<value_set> all_sets(size_t random_count);

}  // namespace decimal_values
