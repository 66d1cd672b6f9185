/*
 * Builds a plain-text report: a description of the design, then a table with a heading row and one
 * row per layer. The hole spans are worked out once for the whole design, while the sizes are
 * asked for layer by layer. The cells are finished strings before the layout step measures and
 * pads them.
 */
#include "cli/dimensions_table.hpp"

#include <algorithm>
#include <vector>

#include "design/hole_spans.hpp"
#include "numbers/decimal.hpp"

namespace cli {

namespace {

using row = std::vector<std::string>;

std::string fixed(double mm) {
    std::string text;
    numbers::append_fixed(text, mm, 4);
    return text;
}

// The first column left-aligned, the others right-aligned, two spaces apart.
std::string aligned(const std::vector<row>& rows) {
    // The heading row sets the number of columns, so `rows` must not be empty and no row may be
    // longer than the first.
    std::vector<size_t> width(rows[0].size(), 0);
    for (const row& r : rows) {
        for (size_t c = 0; c < r.size(); ++c) width[c] = std::max(width[c], r[c].size());
    }
    std::string out;
    for (const row& r : rows) {
        for (size_t c = 0; c < r.size(); ++c) {
            // The widths cover every row by now, so the subtraction cannot go below zero. "layer"
            // gets two spaces to match "Layer 0".
            const std::string pad(width[c] - r[c].size(), ' ');
            out += c == 0 ? r[c] + pad : "  " + pad + r[c];
        }
        out += '\n';
    }
    return out;
}

}  // namespace

std::string dimensions_table(const design::parameters& p) {
    const design::hole_spans spans = design::hole_spans_of(p);
    const bool exact = p.fit == design::pitch_fit::exact;
    // The span covers half of the bottom row, so its count is doubled: 7 holes give 14.
    const std::string row_holes = std::to_string(2 * spans.bottom_row_half.holes());
    const std::string column_holes = std::to_string(2 * spans.column.holes());
    std::vector<row> rows = {{"layer", "length", "height", "bend radius", "arc allowance", "bottom row holes",
                              "side column holes", "centre column holes", "row interval", "column interval"}};
    // These two headings and the two cells added to each layer's row below depend on the same flag
    // and must stay in step.
    if (exact) rows[0].insert(rows[0].end(), {"row remainder", "column remainder"});
    for (int layer = 0; layer < p.layers; ++layer) {
        const design::layer_dimensions d = design::dimensions_of(layer, p);
        // The cells follow the order of the headings. Layer 0 has no centre column of holes, hence
        // its "0".
        rows.push_back({"Layer " + std::to_string(layer), fixed(d.stencil_dimensions.X), fixed(d.stencil_dimensions.Y),
                        fixed(d.bend_radius), fixed(d.arc_allowance), row_holes, column_holes,
                        layer >= 1 ? column_holes : "0", fixed(spans.bottom_row_half.interval()),
                        fixed(spans.column.interval())});
        if (exact) {
            rows.back().insert(rows.back().end(),
                               {fixed(spans.bottom_row_half.first_interval()), fixed(spans.column.first_interval())});
        }
    }
    return design::describe_with_kerf(p) + "\n" + aligned(rows);
}

}  // namespace cli
