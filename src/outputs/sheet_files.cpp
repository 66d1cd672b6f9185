#include "outputs/sheet_files.hpp"

#include "backends/cut_svg.hpp"
#include "backends/dxf_sheet.hpp"
#include "backends/svg_sheet.hpp"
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

std::vector<file_name> sheet_files::files() const {
    std::vector<file_name> names;
    for (int layer = 0; layer < layers_; ++layer) names.push_back({sheet_file_name(layer, format_.suffix), &format_, layer});
    return names;
}

io::status sheet_files::add(const sheet& s) {
    std::unique_ptr<io::file_writer> file = destination_.create(sheet_file_name(s.layer(), format_.suffix));
    return file->commit_written(write(s, *file));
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
