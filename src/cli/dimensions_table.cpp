#include "cli/dimensions_table.hpp"

#include <algorithm>
#include <vector>

#include "design/hole_spans.hpp"
#include "design/limits.hpp"
#include "design/shapes.hpp"
#include "numbers/decimal.hpp"

namespace cli {

namespace {

using row = std::vector<std::string>;
using design::millimetres;

constexpr size_t columns = 100;

std::string fixed(double mm) {
    std::string text;
    numbers::append_fixed(text, mm, 4);
    return text;
}

// The first column left-aligned, the others right-aligned, two spaces apart.
std::string aligned(const std::vector<row>& rows) {
    std::vector<size_t> width(rows[0].size(), 0);
    for (const row& r : rows) {
        for (size_t c = 0; c < r.size(); ++c) width[c] = std::max(width[c], r[c].size());
    }
    std::string out;
    for (const row& r : rows) {
        for (size_t c = 0; c < r.size(); ++c) {
            const std::string pad(width[c] - r[c].size(), ' ');
            out += c == 0 ? r[c] + pad : "  " + pad + r[c];
        }
        out += '\n';
    }
    return out;
}

// A list "a, b, c" on as few lines of at most `columns` as it takes, broken after a comma,
// each line after the first indented.
std::string wrapped(const std::string& list) {
    std::string out, line;
    for (size_t at = 0; at < list.size();) {
        size_t end = list.find(", ", at);
        end = end == std::string::npos ? list.size() : end + 1;
        const std::string item = list.substr(at, end - at);
        if (!line.empty() && line.size() + 1 + item.size() > columns) out += line + "\n", line = " ";
        line += (line.empty() ? "" : " ") + item;
        at = end + (end < list.size());
    }
    return out + line + "\n";
}

std::string sizes(const design::parameters& p) {
    return "length " + millimetres(p.length) + " mm, height " + millimetres(p.height) + " mm, " + std::to_string(p.layers) +
           (p.layers == 1 ? " layer" : " layers") + ", corner radius " + millimetres(p.corner_radius) + " mm, band " +
           millimetres(p.band) + " mm, pocket step " + millimetres(p.pocket_step) + " mm";
}

// "bottom row halves 84 mm: 21 intervals of 4 mm"; with the exact fit the first interval,
// which takes the rest of the span, and the others.
std::string span(const char* name, const design::fitted_span& s, const char* first_at) {
    std::string line = std::string(name) + " " + millimetres(s.length) + " mm: " + std::to_string(s.intervals) +
                       (s.intervals == 1 ? " interval" : " intervals");
    if (s.step == 0) return line + " of " + millimetres(s.interval()) + " mm\n";
    return line + ", " + millimetres(s.first_interval()) + " mm " + first_at + ", the others " + millimetres(s.interval()) +
           " mm\n";
}

std::string leather(const design::parameters& p) {
    const design::leather l = design::leather_of(p);
    return "leather left by the holes: " + millimetres(l.between_holes) + " mm between neighbours, " +
           millimetres(l.to_edge) + " mm to the edge\n";
}

// Each layer's row: its outline, bend, hole counts and the divider's depths below the top.
std::vector<row> layer_rows(const design::parameters& p) {
    const design::hole_spans spans = design::hole_spans_of(p);
    const std::string row_holes = std::to_string(2 * spans.bottom_row_half.holes());
    const std::string column_holes = std::to_string(2 * spans.column.holes());
    std::vector<row> rows = {{"", "length", "height", "bend", "arc", "row", "side", "centre", "divider", "divider"},
                             {"layer", "", "", "radius", "allowance", "holes", "holes", "holes", "outer", "centre"}};
    for (int layer = 0; layer < p.layers; ++layer) {
        const design::layer_dimensions d = design::dimensions_of(layer, p);
        const design::divider_levels levels = design::levels_of(layer, p);
        const bool divider = layer >= 2;
        rows.push_back({"Layer " + std::to_string(layer), fixed(d.stencil_dimensions.X), fixed(d.stencil_dimensions.Y),
                        fixed(d.bend_radius), fixed(d.arc_allowance), row_holes, column_holes, layer >= 1 ? column_holes : "0",
                        divider ? fixed(levels.outer - design::page_margins) : "-",
                        divider ? fixed(levels.centre - design::page_margins) : "-"});
    }
    return rows;
}

}  // namespace

std::string dimensions_table(const design::parameters& p) {
    const design::hole_spans spans = design::hole_spans_of(p);
    return wrapped(design::describe_with_kerf(p)) + wrapped(sizes(p)) +
           span("bottom row halves", spans.bottom_row_half, "beside the centre line") +
           span("columns", spans.column, "at the top") + leather(p) + aligned(layer_rows(p));
}

}  // namespace cli
