#include "outputs/sheet.hpp"

#include "backends/raster_sheet.hpp"
#include "io/memory_sink.hpp"
#include "png/png_writer.hpp"

namespace outputs {

sheet::sheet(int layer, const design::parameters& p, const std::string& font_path)
    : layer_(layer), parameters_(p), shapes_(design::sheet_shapes(layer, p)), labels_(text::lay_out_labels(shapes_, font_path)) {}

const sheet::image& sheet::raster() const {
    if (raster_) return *raster_;
    const raster::canvas dc = backends::draw_raster_sheet(drawing());
    raster_ = image{dc.pixels().width(), dc.pixels().height(), image_data_of(dc.pixels())};
    return *raster_;
}

const std::vector<backends::cut_step>& sheet::cut_steps() const {
    if (!cut_steps_) cut_steps_ = backends::cut_order(shapes_, parameters_.kerf);
    return *cut_steps_;
}

std::vector<uint8_t> image_data_of(const raster::page& page) {
    png::rgba_image pixels{page.width(), page.height(), [&page](int y) { return page.row(y); }, nullptr};
    // On white paper the page knows where its rows may hold ink: the writer looks only there.
    if (page.white_background()) pixels.inked_blocks = [&page](int y) { return page.ink_blocks(y); };
    io::memory_sink data;
    // Room for a whole sheet's, some 300 KB, at once rather than by doubling.
    data.bytes.reserve(size_t(512) << 10);
    png::write_image_data(pixels, data);  // memory never refuses
    return std::move(data.bytes);
}

}  // namespace outputs
