/*
 * Splits the making of a sheet into calls that feed one another: labels and shapes give a canvas,
 * its page gives the image data, and both go into a PNG file held in memory.
 */
#include "sheet_stages.hpp"

#include <cstdio>
#include <cstdlib>

#include "backends/raster_sheet.hpp"
#include "bench.hpp"
#include "io/memory_sink.hpp"
#include "outputs/sheet.hpp"
#include "png/png_writer.hpp"

namespace bench {

std::vector<text::sheet_label> label_stage(const std::vector<design::shape>& shapes) {
    return text::lay_out_labels(shapes, font_path);
}

raster::canvas draw_stage(const std::vector<design::shape>& shapes, const std::vector<text::sheet_label>& labels) {
    return backends::draw_raster_sheet({shapes, labels, design::a4});
}

std::vector<uint8_t> image_data_stage(const raster::page& page) { return outputs::image_data_of(page); }

std::vector<uint8_t> png_stage(const raster::page& page, const std::vector<uint8_t>& image_data) {
    io::memory_sink file;
    if (io::status s = png::write_png(page.width(), page.height(), image_data, file); !s.ok()) {
        std::fprintf(stderr, "sheet-bench: %s\n", s.message().c_str());
        std::exit(1);
    }
    // A member of a local is not moved implicitly on return; without the move the whole file would
    // be copied within the timed stage.
    return std::move(file.bytes);
}

int rows_given_as_repeats(const raster::page& page) {
    int repeats = 0;
    const uint8_t* above = nullptr;
    for (int y = 0; y < page.height(); ++y) {
        const uint8_t* row = page.row(y);
        // Compares addresses, not pixels: rows at buffers A, A, B, B count 2, and equal rows in
        // different buffers count nothing.
        repeats += row == above;
        above = row;
    }
    return repeats;
}

}  // namespace bench
