#include <cstdio>

#include "design/shapes.hpp"

namespace design {

namespace {

constexpr int grid_columns = 50, grid_rows = 4;
constexpr double grid_square = 2;
constexpr double grid_below_outline = 28;

std::string label_text(int layer) {
    char text[16];
    std::snprintf(text, sizeof text, "Layer %d", layer);
    return text;
}

}  // namespace

// "Layer N", its baseline as far below the outline as the outline is from the page's top, its
// glyphs on the paper between the outline's stroke and the grid's.
shape layer_label(int layer, const layer_dimensions& d, const paper& on) {
    const bounds room{0, d.bottom_y + line_width / 2, on.size.X, d.bottom_y + grid_below_outline - line_width / 2};
    return {feature::label, label{label_text(layer), {page_margins, d.bottom_y + page_margins}, room}};
}

std::string label_characters() {
    std::string all;
    for (int layer = 0; layer < layer_count; ++layer) {
        for (char c : label_text(layer)) {
            if (all.find(c) == std::string::npos) all += c;
        }
    }
    return all;
}

// Column by column, top to bottom within a column; neighbouring squares share their edges.
std::vector<shape> reference_grid(const layer_dimensions& d) {
    const double grid_top = d.bottom_y + grid_below_outline;
    std::vector<shape> squares;
    for (int i = 0; i < grid_columns; ++i) {
        for (int j = 0; j < grid_rows; ++j) {
            squares.push_back({feature::grid, rectangle{{grid_square * i + page_margins, grid_square * j + grid_top},
                                                        {grid_square, grid_square}}});
        }
    }
    return squares;
}

}  // namespace design
