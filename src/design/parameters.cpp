#include "design/parameters.hpp"

#include "numbers/decimal.hpp"

#include <cmath>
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

std::string made_for_line(const parameters& p) {
    const double spi = 25.4 / p.pitch, halves = std::round(2 * spi);
    std::string line = "pitch " + millimetres(p.pitch) + " mm";
    if (std::abs(2 * spi - halves) < 1e-9) line += " (" + millimetres(halves / 2) + " spi)";
    line += ", holes " + millimetres(p.hole_diameter) + " mm, leather " + millimetres(p.thickness) + " mm";
    if (p.fit == pitch_fit::exact) line += ", exact fit";
    if (p.paper != a4) line += std::string(", ") + p.paper.name;
    if (p.centred) line += ", centred";
    return line;
}

std::string describe_with_kerf(const parameters& p) {
    return describe(p) + (p.kerf != 0 ? ", kerf " + millimetres(p.kerf) + " mm" : "");
}

}  // namespace design
