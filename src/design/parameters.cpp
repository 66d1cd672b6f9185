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

bool drawn_as_designed(const parameters& p) {
    parameters drawn = p;
    drawn.kerf = parameters{}.kerf;
    return drawn == parameters{};
}

std::string describe(const parameters& p) {
    return "pitch " + millimetres(p.pitch) + " mm, hole diameter " + millimetres(p.hole_diameter) +
           " mm, leather thickness " + millimetres(p.thickness) + " mm, paper " + p.paper.name +
           (p.fit == pitch_fit::exact ? ", exact pitch fit" : "") + (p.centred ? ", centred" : "");
}

std::string describe_with_kerf(const parameters& p) {
    return describe(p) + (p.kerf != 0 ? ", kerf " + millimetres(p.kerf) + " mm" : "");
}

}  // namespace design
