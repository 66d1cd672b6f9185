// Writes one layer's sheet as the raster backend draws it at a given scale, as a PNG through
// the program's own writer: the native reference for the web page's previews, which the
// same code compiled to WebAssembly draws (web/test/site.test.mjs compares them pixel for
// pixel).
//
//   preview-png LAYER PX-PER-MM OUT.png [OPTION...]
//
// The options are the command line's (--paper, --pitch, --font, ...), read by its parser;
// those that choose outputs are read and ignored.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "backends/raster_sheet.hpp"
#include "cli/options.hpp"
#include "io/memory_sink.hpp"
#include "outputs/sheet.hpp"
#include "png/png_writer.hpp"

namespace {

int fail(const std::string& message) {
    std::fprintf(stderr, "preview-png: %s\n", message.c_str());
    return 1;
}

// The PNG of the page, in memory, made as the sheets' PNG files are.
std::vector<uint8_t> png_of(const raster::page& page) {
    io::memory_sink file;
    png::write_png(page.width(), page.height(), outputs::image_data_of(page), file);
    return file.bytes;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return fail("usage: preview-png LAYER PX-PER-MM OUT.png [OPTION...]");
    const int layer = std::atoi(argv[1]);
    const double scale = std::atof(argv[2]);
    if (layer < 0 || layer >= design::layer_count || !(scale > 0)) return fail("bad layer or scale");
    std::vector<char*> args = {argv[0]};
    args.insert(args.end(), argv + 4, argv + argc);
    const cli::parsed p = cli::parse(int(args.size()), args.data());
    if (p.what == cli::action::usage_error) return fail(p.error.message());

    const outputs::sheet sheet(layer, p.options.design, p.options.font_path);
    for (const text::sheet_label& l : sheet.labels()) {
        if (!l.font.ok()) return fail(l.font.message());
    }
    const std::vector<uint8_t> bytes = png_of(backends::draw_raster_sheet(sheet.drawing(), scale).pixels());
    FILE* out = std::fopen(argv[3], "wb");
    if (!out) return fail(std::string(argv[3]) + ": " + std::strerror(errno));
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    if (std::fclose(out) != 0 || !written) return fail(std::string(argv[3]) + ": " + std::strerror(errno));
    return 0;
}
