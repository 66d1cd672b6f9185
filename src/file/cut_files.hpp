// Writes a sheet's cut files for laser cutters and cutting plotters, beside the sheet: the
// cut SVG and the DXF, each replacing any file of its name only once it is complete.
#pragma once

#include <string>
#include <vector>

#include "design/parameters.hpp"
#include "design/shapes.hpp"

namespace text {
class truetype_face;
}

namespace file {

// backends::cut_svg(shapes, face, p) written to `path`. Returns false with the system's
// reason in `error` when the file could not be written.
bool write_cut_svg(const std::string& path, const std::vector<design::shape>& shapes, const text::truetype_face* face,
                   const design::parameters& p, std::string& error);

// backends::dxf_sheet(shapes, face, p) written to `path`, likewise.
bool write_dxf_sheet(const std::string& path, const std::vector<design::shape>& shapes, const text::truetype_face* face,
                     const design::parameters& p, std::string& error);

// "out-0000.cut.svg" to "out-0004.cut.svg", and "out-0000.dxf" to "out-0004.dxf".
std::string cut_svg_file_name(int layer);
std::string dxf_file_name(int layer);

}  // namespace file
