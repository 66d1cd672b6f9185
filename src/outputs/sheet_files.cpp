#include "outputs/sheet_files.hpp"

#include <cstdio>

#include "backends/cut_svg.hpp"
#include "backends/dxf_sheet.hpp"
#include "backends/svg_sheet.hpp"
#include "design/dimensions.hpp"
#include "outputs/made_for.hpp"
#include "png/png_writer.hpp"

namespace outputs {

namespace {

io::status write_text(const std::string& text, io::byte_sink& out) {
    io::status status;
    status.write(out, reinterpret_cast<const uint8_t*>(text.data()), text.size());
    return status;
}

}  // namespace

std::string sheet_file_name(int layer, const std::string& suffix) {
    char name[16];
    std::snprintf(name, sizeof name, "out-%04d", layer);
    return name + suffix;
}

std::vector<file_name> sheet_files::files() const {
    std::vector<file_name> names;
    for (int layer = 0; layer < design::layer_count; ++layer) names.push_back({sheet_file_name(layer, suffix_), kind_});
    return names;
}

io::status sheet_files::add(const sheet& s) {
    std::unique_ptr<io::file_writer> file = destination_.create(sheet_file_name(s.layer(), suffix_));
    io::status written = write(s, *file);
    // A refusal by the file is its commit's to tell (nothing is then put in place); any other
    // failure leaves the file uncommitted, and so never under its name.
    if (!written.ok() && written.error() == 0) return written.about(file->path());
    return file->commit();
}

io::status png_sheets::write(const sheet& s, io::byte_sink& out) const {
    const sheet::image& image = s.raster();
    return png::write_png(image.width, image.height, image.data, out);
}

io::status svg_drawings::write(const sheet& s, io::byte_sink& out) const {
    return write_text(backends::svg_sheet(s.drawing(), made_for(s.parameters(), recording::when_not_as_designed)), out);
}

io::status cut_svgs::write(const sheet& s, io::byte_sink& out) const {
    return write_text(backends::cut_svg(s.drawing(), s.cut_steps(), made_for(s.parameters(), recording::when_kerfed)), out);
}

io::status dxf_files::write(const sheet& s, io::byte_sink& out) const {
    return write_text(backends::dxf_sheet(s.drawing(), s.cut_steps(), made_for(s.parameters(), recording::always_with_kerf)),
                      out);
}

}  // namespace outputs
