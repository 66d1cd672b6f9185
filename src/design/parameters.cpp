#include "design/parameters.hpp"

#include <cstdio>
#include <cstring>

namespace design {

bool operator==(const paper& a, const paper& b) {
    return std::strcmp(a.name, b.name) == 0 && a.size.X == b.size.X && a.size.Y == b.size.Y;
}

std::string millimetres(double v) {
    char text[320];  // the widest double in %.4f
    std::snprintf(text, sizeof text, "%.4f", v);
    std::string s = text;
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') s.pop_back();
    return s == "-0" ? "0" : s;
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
