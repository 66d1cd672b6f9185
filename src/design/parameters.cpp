#include "design/parameters.hpp"

#include <cstdio>

namespace design {

std::string describe(const parameters& p) {
    char text[160];
    std::snprintf(text, sizeof text, "pitch %.4g mm, hole diameter %.4g mm, leather thickness %.4g mm, paper %s", p.pitch,
                  p.hole_diameter, p.thickness, p.paper.name);
    return text;
}

}  // namespace design
