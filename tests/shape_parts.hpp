// The shapes of one kind in one feature of a sheet, in drawing order, for the design's tests.
#pragma once

#include <ostream>
#include <variant>
#include <vector>

#include "design/shapes.hpp"

namespace design {

// A set of parameters in a test's name or message: what describe() names.
inline void PrintTo(const parameters& p, std::ostream* os) { *os << describe(p); }

}  // namespace design

namespace test_support {

template <class T>
std::vector<T> parts(const std::vector<design::shape>& shapes, design::feature f) {
    std::vector<T> out;
    for (const design::shape& s : shapes) {
        if (const T* t = std::get_if<T>(&s.geometry); t && s.feature == f) out.push_back(*t);
    }
    return out;
}

}  // namespace test_support
