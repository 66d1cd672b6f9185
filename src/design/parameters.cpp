#include "design/parameters.hpp"

#include "numbers/decimal.hpp"

#include <cstring>

namespace design {

bool operator==(const paper& a, const paper& b) {
    return std::strcmp(a.name, b.name) == 0 && a.size.X == b.size.X && a.size.Y == b.size.Y;
}

std::string millimetres(double v) {
    std::string text;
    numbers::append_millimetres(text, v);
    return text;
}

std::string describe(const parameters& p) {
    return "pitch " + millimetres(p.pitch) + " mm, hole diameter " + millimetres(p.hole_diameter) +
           " mm, leather thickness " + millimetres(p.thickness) + " mm, paper " + p.paper.name;
}

}  // namespace design
