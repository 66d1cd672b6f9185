// stencil-sheets: writes the five layers' stencil sheets, "out-0000.png" to "out-0004.png",
// into the working directory. It takes no arguments.
//
// Exit status: 0 when every sheet was written (a label font that cannot be loaded only
// warns, and the labels use the built-in face); 1 when a sheet could not be written (the
// other sheets are still written); 2 when memory ran out.
#include <cstdio>
#include <new>
#include <string>

#include "backends/raster_sheet.hpp"
#include "design/shapes.hpp"
#include "file/sheet_file.hpp"

namespace {

constexpr const char* font_path = "assets/iosevka-heavy.ttf";

int run() {
    bool warned = false, failed = false;
    for (int layer = 0; layer < design::layer_count; ++layer) {
        backends::raster_sheet s = backends::draw_raster_sheet(design::sheet_shapes(layer), font_path);
        if (!s.font_error.empty() && !warned) {
            std::fprintf(stderr, "stencil-sheets: warning: %s: %s; labels use the built-in face\n", font_path,
                         s.font_error.c_str());
            warned = true;
        }
        std::string name = file::sheet_file_name(layer), error;
        if (!file::write_sheet(name, s.dc.pixels(), error)) {
            std::fprintf(stderr, "stencil-sheets: %s: %s\n", name.c_str(), error.c_str());
            failed = true;
        }
    }
    return failed ? 1 : 0;
}

}  // namespace

int main() {
    try {
        return run();
    } catch (const std::bad_alloc&) {
        std::fputs("stencil-sheets: out of memory\n", stderr);
        return 2;
    }
}
