// Writes a sheet's SVG drawing, replacing any file of that name only once it is complete.
#pragma once

#include <string>
#include <vector>

#include "design/shapes.hpp"

namespace text {
class truetype_face;
}

namespace file {

// The SVG document of backends::svg_sheet(shapes, face, paper, description) written to
// `path`. Returns false with the system's reason in `error` when the file could not be written.
bool write_svg_sheet(const std::string& path, const std::vector<design::shape>& shapes, const text::truetype_face* face,
                     std::string& error, const design::paper& paper = design::a4, const std::string& description = "");

// "out-0000.svg" to "out-0004.svg", beside the sheets of the same layers.
std::string svg_file_name(int layer);

}  // namespace file
