// A design for measuring only: each layer's reference grid ten times as dense, the same area
// in squares of a tenth the side, against the real design, in alternating runs. The cost of
// a sheet should follow the rows that need work, not the page.
#include <algorithm>
#include <cstdio>

#include "sheet_stages.hpp"
#include "tools.hpp"

namespace bench {

namespace {

std::vector<design::shape> dense_grid_shapes(int layer) {
    std::vector<design::shape> shapes;
    double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9, side = 0;
    for (const design::shape& s : design::sheet_shapes(layer)) {
        const auto* r = std::get_if<design::rectangle>(&s.geometry);
        if (s.feature != design::feature::grid || !r) {
            shapes.push_back(s);
            continue;
        }
        left = std::min(left, r->corner.X), top = std::min(top, r->corner.Y), side = r->size.X;
        right = std::max(right, r->corner.X + r->size.X), bottom = std::max(bottom, r->corner.Y + r->size.Y);
    }
    const double dense = side / 10;
    for (int i = 0; left + dense * (i + 1) <= right + 1e-9; ++i) {
        for (int j = 0; top + dense * (j + 1) <= bottom + 1e-9; ++j) {
            shapes.push_back({design::feature::grid, design::rectangle{{left + dense * i, top + dense * j}, {dense, dense}}});
        }
    }
    return shapes;
}

struct made {
    double draw = 0, write = 0;  // seconds: the label and the drawing; the image data and the file
    double whole() const { return draw + write; }
};

// The five sheets of a design, into memory.
made make_sheets(const std::vector<std::vector<design::shape>>& design) {
    made m;
    for (const auto& shapes : design) {
        const auto t = clock_type::now();
        const std::vector<text::sheet_label> labels = label_stage(shapes);
        const raster::canvas dc = draw_stage(shapes, labels);
        m.draw += seconds_since(t);
        m.write += measure([&] { png_stage(dc.pixels(), image_data_stage(dc.pixels())); }).wall;
    }
    return m;
}

}  // namespace

void print_dense_grid(int runs) {
    std::vector<std::vector<design::shape>> real, dense;
    for (int layer = 0; layer < design::layer_count; ++layer) {
        real.push_back(design::sheet_shapes(layer));
        dense.push_back(dense_grid_shapes(layer));
    }
    const auto m = alternate<made>(runs, {[&] { return make_sheets(real); }, [&] { return make_sheets(dense); }});
    std::printf("five sheets drawn and written, grid ten times as dense / the real grid: median %.3f "
                "(drawing %.3f, writing %.3f)\n",
                median(ratios(m[1], m[0], &made::whole)), median(ratios(m[1], m[0], &made::draw)),
                median(ratios(m[1], m[0], &made::write)));
    for (int layer = 0; layer < design::layer_count; ++layer) {
        const size_t l = size_t(layer);
        const std::vector<text::sheet_label> real_labels = label_stage(real[l]), dense_labels = label_stage(dense[l]);
        std::printf("  sheet %d: rows given as repeats %d, with the dense grid %d\n", layer,
                    rows_given_as_repeats(draw_stage(real[l], real_labels).pixels()),
                    rows_given_as_repeats(draw_stage(dense[l], dense_labels).pixels()));
    }
    std::printf("\n");
}

}  // namespace bench
