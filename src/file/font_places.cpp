/*
 * Lists the candidate paths of the font in order of preference, then picks the first that exists.
 */
#include "file/font_places.hpp"

#include <unistd.h>

namespace file {

namespace {

constexpr const char* font_file = "/iosevka-heavy.ttf";

}  // namespace

std::vector<std::string> font_places(const std::string& path, bool named) {
    if (named) return {path};
    std::vector<std::string> places = {path};
    char exe[4096];
    // readlink writes no terminating null, so the string is built from the length n.
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n > 0) {
        std::string dir(exe, size_t(n));
        // Keeping the slash turns "/opt/bin/prog" into "/opt/bin/".
        places.push_back(dir.substr(0, dir.rfind('/') + 1) + STENCIL_DATA_FROM_BIN + font_file);
    }
    places.push_back(std::string(STENCIL_DATA_DIR) + font_file);
    return places;
}

std::string font_path(const std::vector<std::string>& places) {
    for (const std::string& p : places) {
        if (access(p.c_str(), F_OK) == 0) return p;
    }
    // Needs a non-empty list, which font_places always gives.
    return places.front();
}

}  // namespace file
