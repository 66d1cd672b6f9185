// One layer's sheet, built once and handed to every output of the run: its shapes, its label
// laid out in the font loaded for it, and, when an output asks for it, its image.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "backends/cut_operations.hpp"
#include "backends/drawing.hpp"
#include "design/parameters.hpp"
#include "design/shapes.hpp"
#include "raster/page.hpp"
#include "text/label.hpp"

namespace outputs {

class sheet {
public:
    // Layer `layer` for `p`, its labels in the font at `font_path`, read afresh for this sheet
    // (the built-in face stands in for all of them when it cannot draw one: their font says
    // why).
    sheet(int layer, const design::parameters& p, const std::string& font_path);

    int layer() const { return layer_; }
    const design::parameters& parameters() const { return parameters_; }
    // The layer's label ("Layer N"), and every label of the sheet, each laid out.
    const text::sheet_label& label() const { return labels_.front(); }
    const std::vector<text::sheet_label>& labels() const { return labels_; }
    backends::drawing drawing() const { return {shapes_, labels_, parameters_.paper}; }

    // The sheet at design::scale pixels per millimetre: its size and the image data of its
    // PNG (png/png_writer.hpp), rendered and encoded at the first call. Throws std::bad_alloc
    // when memory runs out.
    struct image {
        int width, height;
        std::vector<uint8_t> data;
    };
    const image& raster() const;
    // The steps of its cut files (backends::cut_order, offset for the kerf), worked out at the
    // first call for both the cut SVG and the DXF.
    const std::vector<backends::cut_step>& cut_steps() const;
    // (Neither is guarded: a sheet is in one thread's hands at a time, made on one and then
    // handed to the run's thread to be written.)

private:
    int layer_;
    design::parameters parameters_;
    std::vector<design::shape> shapes_;
    std::vector<text::sheet_label> labels_;
    mutable std::optional<image> raster_;
    mutable std::optional<std::vector<backends::cut_step>> cut_steps_;
};

// The PNG image data of a page: the zlib stream of its filtered rows.
std::vector<uint8_t> image_data_of(const raster::page& page);

}  // namespace outputs
