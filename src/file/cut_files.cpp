/*
 * Renders a sheet's shapes to one complete string, cut SVG or DXF, and only then opens the output,
 * so an exception while rendering leaves the path untouched. Both formats share the same writing
 * step and the same naming helper.
 */
#include "file/cut_files.hpp"

#include <cstdio>

#include "backends/cut_svg.hpp"
#include "backends/dxf_sheet.hpp"
#include "file/atomic_file.hpp"

namespace file {

namespace {

bool write_whole(const std::string& path, const std::string& text, std::string& error) {
    atomic_file out(path);
    // The chain stops at the first failure, so the rename in commit is reached only once the whole
    // text was accepted.
    bool ok = out.is_open() && out.write(reinterpret_cast<const uint8_t*>(text.data()), text.size()) && out.commit();
    if (!ok) error = out.error();
    return ok;
}

std::string layer_file_name(int layer, const char* extension) {
    // Layer 3 with "dxf" gives "out-0003.dxf"; %04d pads but never cuts, and 32 bytes hold any int
    // with "cut.svg".
    char name[32];
    std::snprintf(name, sizeof name, "out-%04d.%s", layer, extension);
    return name;
}

}  // namespace

bool write_cut_svg(const std::string& path, const std::vector<design::shape>& shapes, const text::truetype_face* face,
                   const design::parameters& p, std::string& error) {
    return write_whole(path, backends::cut_svg(shapes, face, p), error);
}

bool write_dxf_sheet(const std::string& path, const std::vector<design::shape>& shapes, const text::truetype_face* face,
                     const design::parameters& p, std::string& error) {
    return write_whole(path, backends::dxf_sheet(shapes, face, p), error);
}

std::string cut_svg_file_name(int layer) { return layer_file_name(layer, "cut.svg"); }
std::string dxf_file_name(int layer) { return layer_file_name(layer, "dxf"); }

}  // namespace file
