#include "file/sheet_file.hpp"

#include <cstdio>

#include "file/atomic_file.hpp"
#include "png/png_writer.hpp"

namespace file {

bool write_sheet(const std::string& path, const raster::page& page, std::string& error, io::byte_sink* image_data) {
    atomic_file out(path);
    png::rgba_image image{page.width(), page.height(), [&page](int y) { return page.row(y); }, nullptr};
    // On white paper the page knows where its rows may hold ink: the writer looks only there.
    if (page.white_background()) image.inked_blocks = [&page](int y) { return page.ink_blocks(y); };
    std::string encode_error;
    // A file that could not be made refuses every byte; the sheet is still encoded for the copy.
    bool encoded = (out.is_open() || image_data) && png::write_png(image, out, encode_error, image_data);
    bool ok = out.is_open() && encoded && out.commit();
    if (!ok) error = !out.error().empty() ? out.error() : encode_error;
    return ok;
}

std::string sheet_file_name(int layer) {
    char name[32];
    std::snprintf(name, sizeof name, "out-%04d.png", layer);
    return name;
}

}  // namespace file
