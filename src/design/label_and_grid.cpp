#include <cstdio>

#include "design/shapes.hpp"

namespace design {

namespace {

constexpr int grid_columns = 50, grid_rows = 4;
constexpr double grid_square = 2;
constexpr double grid_below_outline = 28;
constexpr double made_for_em = 2.5, made_for_below_label = 7;  // mm

std::string label_text(int layer) {
    char text[16];
    std::snprintf(text, sizeof text, "Layer %d", layer);
    return text;
}

}  // namespace

// "Layer N" has its baseline as far below the outline as the outline is from the page's top.
// The line of what the sheet was made for stands under it, small enough for its longest text
// (some 75 characters) to stay well within the grid's 100 mm, the two rooms meeting a made-for
// em above its baseline; each room keeps clear of the strokes of the outline and the grid.
std::vector<shape> labels(int layer, const layer_dimensions& d, const parameters& p) {
    const double top = d.bottom_y + line_width / 2, bottom = d.bottom_y + grid_below_outline - line_width / 2;
    const double line_baseline = d.bottom_y + page_margins + made_for_below_label, line_top = line_baseline - made_for_em;
    const bool made_for = !drawn_as_designed(p);
    std::vector<shape> out{{feature::label, label{label_text(layer), {page_margins, d.bottom_y + page_margins},
                                                  {0, top, p.paper.size.X, made_for ? line_top : bottom}}}};
    if (made_for) {
        out.push_back({feature::label, label{made_for_line(p), {page_margins, line_baseline},
                                             {0, line_top, p.paper.size.X, bottom}, made_for_em}});
    }
    return out;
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
