#include "outputs/sheet_files.hpp"

#include "backends/cut_svg.hpp"
#include "backends/dxf_sheet.hpp"
#include "backends/svg_sheet.hpp"
#include "outputs/made_for.hpp"
#include "png/png_writer.hpp"

namespace outputs {

namespace {

// A file of text, written at once.
std::function<io::status(io::byte_sink&)> text_file(std::string text) {
    return [text = std::move(text)](io::byte_sink& out) {
        io::status status;
        status.write(out, reinterpret_cast<const uint8_t*>(text.data()), text.size());
        return status;
    };
}

}  // namespace

std::vector<file_name> sheet_files::files() const {
    std::vector<file_name> names;
    for (int layer = 0; layer < layers_; ++layer) names.push_back({sheet_file_name(layer, format_.suffix), &format_, layer});
    return names;
}

made_share sheet_files::make(const sheet& s) {
    return [this, name = sheet_file_name(s.layer(), format_.suffix), write = make_file(s)] {
        std::unique_ptr<io::file_writer> file = destination_.create(name);
        return file->commit_written(write(*file));
    };
}

// The file around the sheet's image data, which the sheet keeps.
sheet_files::made_file png_sheets::make_file(const sheet& s) const {
    return [&image = s.raster()](io::byte_sink& out) { return png::write_png(image.width, image.height, image.data, out); };
}

sheet_files::made_file svg_drawings::make_file(const sheet& s) const {
    return text_file(backends::svg_sheet(s.drawing(), made_for(s.parameters(), recording::when_not_as_designed)));
}

sheet_files::made_file cut_svgs::make_file(const sheet& s) const {
    return text_file(backends::cut_svg(s.drawing(), s.cut_steps(), made_for(s.parameters(), recording::when_kerfed)));
}

sheet_files::made_file dxf_files::make_file(const sheet& s) const {
    return text_file(backends::dxf_sheet(s.drawing(), s.cut_steps(), made_for(s.parameters(), recording::always_with_kerf)));
}

}  // namespace outputs
