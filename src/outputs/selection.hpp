// Which outputs a run writes, as the command line (or a web page) chooses them.
#pragma once

#include <optional>
#include <string>

namespace outputs {

struct selection {
    bool sheets = true;                    // the PNG sheets
    bool svg = false;                      // the SVG drawings
    bool cut = false;                      // the cut SVG files and the DXF files
    std::optional<std::string> pdf;        // the print-ready vector PDF, by this name ("-": stdout)
    std::optional<std::string> image_pdf;  // the PDF of the sheets' own images, likewise
};

}  // namespace outputs
