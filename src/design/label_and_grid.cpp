#include <cstdio>

#include "design/shapes.hpp"

namespace design {

namespace {

constexpr int grid_columns = 50, grid_rows = 4;
constexpr double grid_square = 2;
constexpr double made_for_em = 2.5, made_for_below_label = 7, made_for_spacing = 3.5;  // mm

std::string label_text(int layer) {
    char text[16];
    std::snprintf(text, sizeof text, "Layer %d", layer);
    return text;
}

}  // namespace

// "Layer N" has its baseline as far below the outline as the outline is from the page's top.
// The lines of what the sheet was made for stand under it, small enough for the longest of
// their texts (some 90 and 110 characters) to stay within an A5 sheet's width, each room
// meeting the next a made-for em above the next one's baseline; the rooms keep clear of the
// strokes of the outline and the grid.
std::vector<shape> labels(int layer, const layer_dimensions& d, const parameters& p) {
    const double top = d.bottom_y + line_width / 2, bottom = d.bottom_y + grid_below_outline - line_width / 2;
    const double line_baseline = d.bottom_y + page_margins + made_for_below_label, line_top = line_baseline - made_for_em;
    const double sizes_baseline = line_baseline + made_for_spacing, sizes_top = sizes_baseline - made_for_em;
    const bool made_for = !drawn_as_designed(p);
    const std::string sizes = made_for_sizes(p);
    std::vector<shape> out{{feature::label, label{label_text(layer), {page_margins, d.bottom_y + page_margins},
                                                  {0, top, p.paper.size.X, made_for ? line_top : bottom}}}};
    if (made_for) {
        out.push_back({feature::label, label{made_for_line(p), {page_margins, line_baseline},
                                             {0, line_top, p.paper.size.X, sizes.empty() ? bottom : sizes_top}, made_for_em}});
    }
    if (!sizes.empty()) {
        out.push_back({feature::label, label{sizes, {page_margins, sizes_baseline}, {0, sizes_top, p.paper.size.X, bottom},
                                             made_for_em}});
    }
    return out;
}

std::string label_characters(int layers) {
    std::string all;
    for (int layer = 0; layer < layers; ++layer) {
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
