#include <cstdio>

#include "design/features.hpp"

namespace design {

namespace {

constexpr int grid_columns = 50, grid_rows = 4;
constexpr double grid_square = 2;
constexpr double grid_top = 108.98;  // 28 mm below the outline

}  // namespace

void draw_label(canvas::canvas& dc, int layer, const layer_dimensions& d) {
    char text[16];
    std::snprintf(text, sizeof text, "Layer %d", layer);
    dc.draw_text_anchored(text, page_margins * scale, (d.bottom_y + page_margins) * scale, 0, 0);
}

void draw_reference_grid(canvas::canvas& dc) {
    for (int i = 0; i < grid_columns; ++i) {
        for (int j = 0; j < grid_rows; ++j) {
            dc.rectangle((grid_square * i + page_margins) * scale,
                         (grid_square * j + grid_top) * scale, grid_square * scale,
                         grid_square * scale);
            dc.stroke();
        }
    }
}

}  // namespace design
