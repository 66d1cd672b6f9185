// A layer's sheet made one stage at a time, as outputs::sheet makes it (outputs/sheet.cpp),
// so that each stage can be timed alone: the labels laid out (the font loaded, the glyphs
// read and placed), the shapes drawn (recorded on the page, whose pixels are rendered only
// when its rows are read), the image data (rendering, row filters and compression in one
// pass down the page) and the PNG file around it.
#pragma once

#include <cstdint>
#include <vector>

#include "design/shapes.hpp"
#include "raster/canvas.hpp"
#include "text/label.hpp"

namespace bench {

// Every label among `shapes` (the layer's and the made-for line) in the benchmark's font.
std::vector<text::sheet_label> label_stage(const std::vector<design::shape>& shapes);
// The shapes and the labels on a fresh A4 page at the sheets' scale.
raster::canvas draw_stage(const std::vector<design::shape>& shapes, const std::vector<text::sheet_label>& labels);
// The page's PNG image data, as the sheet makes it.
std::vector<uint8_t> image_data_stage(const raster::page& page);
// The PNG file of that image data.
std::vector<uint8_t> png_stage(const raster::page& page, const std::vector<uint8_t>& image_data);

// The rows the page gives as the buffer of the row above, which the writer takes as repeats
// without a look: the rows it knew to repeat without rendering them, and the blank ones.
int rows_given_as_repeats(const raster::page& page);

}  // namespace bench
