/*
 * Looks papers up by name or exact size, and builds one named for its size when no listed size
 * matches.
 */
#include "design/paper.hpp"

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "design/parameters.hpp"

namespace design {

bool operator==(const paper& a, const paper& b) {
    return std::strcmp(a.name, b.name) == 0 && a.size.X == b.size.X && a.size.Y == b.size.Y;
}

const paper* listed_paper(std::string_view name) {
    for (const paper& p : listed_papers) {
        // The lengths must agree first: strncasecmp over name.size() characters alone would take
        // "a" for a5.
        if (name.size() == std::strlen(p.name) && strncasecmp(name.data(), p.name, name.size()) == 0) return &p;
    }
    return nullptr;
}

paper paper_of_size(fcoords size) {
    for (const paper& p : listed_papers) {
        if (p.size.X == size.X && p.size.Y == size.Y) return p;
    }
    paper custom{{}, size};
    const std::string name = millimetres(size.X) + "x" + millimetres(size.Y);
    // The name starts zeroed, so copying at most 19 characters keeps its terminator.
    std::copy_n(name.begin(), std::min(name.size(), sizeof custom.name - 1), custom.name);
    return custom;
}

bool has_inch_scale(const paper& p) { return p.size.X != a4.size.X || p.size.Y != a4.size.Y; }

}  // namespace design
