/*
 * Turns a run's values into the text that records them. One helper lists the wallet sizes that
 * differ from a default-constructed set; describe() appends that list to its line, while
 * made_for_sizes() returns it alone.
 */
#include "design/parameters.hpp"

#include "numbers/decimal.hpp"

#include <cmath>

namespace design {

namespace {

// ", length 120 mm, 3 layers": each of the wallet's sizes that differs from the design's, the
// corner radius under the name given.
std::string sizes_that_differ(const parameters& p, const char* corner_radius) {
    const parameters design;
    std::string text;
    auto size = [&text](const char* name, double v, double was) {
        // Each entry brings its own leading separator, so the list can follow other text directly.
        if (v != was) text += std::string(", ") + name + " " + millimetres(v) + " mm";
    };
    size("length", p.length, design.length);
    size("height", p.height, design.height);
    if (p.layers != design.layers) text += ", " + std::to_string(p.layers) + (p.layers == 1 ? " layer" : " layers");
    size(corner_radius, p.corner_radius, design.corner_radius);
    size("band", p.band, design.band);
    size("pocket step", p.pocket_step, design.pocket_step);
    return text;
}

}  // namespace

std::string millimetres(double v) {
    std::string text;
    numbers::append_millimetres(text, v);
    return text;
}

bool drawn_as_designed(const parameters& p) {
    parameters drawn = p;
    // With the kerf levelled, the comparison covers every other field, including any added later.
    drawn.kerf = parameters{}.kerf;
    return drawn == parameters{};
}

std::string describe(const parameters& p) {
    return "pitch " + millimetres(p.pitch) + " mm, hole diameter " + millimetres(p.hole_diameter) +
           " mm, leather thickness " + millimetres(p.thickness) + " mm, paper " + p.paper.name +
           (p.fit == pitch_fit::exact ? ", exact pitch fit" : "") + (p.centred ? ", centred" : "") +
           sizes_that_differ(p, "corner radius");
}

std::string made_for_line(const parameters& p) {
    // Whole and half counts both make 2 * spi whole: a pitch of 25.4 / 7 gives 14, hence "(7
    // spi)". The tolerance absorbs only rounding in doubles: 3.6286 itself gives about 13.9999 and
    // gets no note.
    const double spi = 25.4 / p.pitch, halves = std::round(2 * spi);
    std::string line = "pitch " + millimetres(p.pitch) + " mm";
    if (std::abs(2 * spi - halves) < 1e-9) line += " (" + millimetres(halves / 2) + " spi)";
    line += ", holes " + millimetres(p.hole_diameter) + " mm, leather " + millimetres(p.thickness) + " mm";
    if (p.fit == pitch_fit::exact) line += ", exact fit";
    if (p.paper != a4) line += std::string(", ") + p.paper.name;
    if (p.centred) line += ", centred";
    return line;
}

std::string made_for_sizes(const parameters& p) {
    const std::string text = sizes_that_differ(p, "corners");
    // Drops the first entry's ", ". The empty text is returned as it is, since substr(2) would
    // throw on it.
    return text.empty() ? text : text.substr(2);
}

std::string describe_with_kerf(const parameters& p) {
    return describe(p) + (p.kerf != 0 ? ", kerf " + millimetres(p.kerf) + " mm" : "");
}

}  // namespace design
