/*
 * Renders a sheet's shapes to a complete SVG string and writes it through an atomic_file.
 */
#include "file/svg_file.hpp"

#include <cstdio>

#include "backends/svg_sheet.hpp"
#include "file/atomic_file.hpp"

namespace file {

bool write_svg_sheet(const std::string& path, const std::vector<design::shape>& shapes, const text::truetype_face* face,
                     std::string& error, const design::paper& paper, const std::string& description) {
    // Rendering comes before the file is opened, so an exception here leaves no temporary file to
    // remove.
    const std::string svg = backends::svg_sheet(shapes, face, paper, description);
    atomic_file out(path);
    // A refused write skips commit, and with it the rename.
    bool ok = out.is_open() && out.write(reinterpret_cast<const uint8_t*>(svg.data()), svg.size()) && out.commit();
    if (!ok) error = out.error();
    return ok;
}

std::string svg_file_name(int layer) {
    char name[32];
    std::snprintf(name, sizeof name, "out-%04d.svg", layer);
    return name;
}

}  // namespace file
