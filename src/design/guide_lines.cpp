#include <numbers>

#include "design/features.hpp"

namespace design {

namespace {

constexpr double pi = std::numbers::pi;

// The divider's level at the sheet's edges (outer) and in its middle (centre).
struct divider_levels {
    double outer, centre;
};

divider_levels levels_of(int layer) {
    int effective_layer_index = layer - 1;
    double ay = effective_layer_index * layer_offset + page_margins;
    double by = layer * layer_offset + page_margins;
    if (layer % 2 == 1) std::swap(ay, by);
    return {ay, by};
}

void stroke_line(canvas::canvas& dc, const line_mm& l) {
    dc.line(l.from.X * scale, l.from.Y * scale, l.to.X * scale, l.to.Y * scale);
    dc.stroke();
}

}  // namespace

std::vector<line_mm> guide_lines(int layer, const layer_dimensions& d) {
    const double h = d.hole_spacing_from_center, top = page_margins, bottom = d.bottom_y;
    std::vector<line_mm> lines = {
        {{page_margins, d.bottom_y - stitching_width}, {d.right_x, d.bottom_y - stitching_width}},
        {{page_margins + stitching_width, top}, {page_margins + stitching_width, bottom}},
        {{d.right_x - stitching_width, top}, {d.right_x - stitching_width, bottom}},
    };
    if (layer >= 1) {
        for (double x : {d.center_x + h - stitching_width / 2, d.center_x - h + stitching_width / 2,
                         d.center_x + h + stitching_width / 2, d.center_x - h - stitching_width / 2}) {
            lines.push_back({{x, top}, {x, bottom}});
        }
    }
    return lines;
}

std::vector<line_mm> divider_segments(int layer, const layer_dimensions& d) {
    if (layer < 2) return {};
    auto [ay, by] = levels_of(layer);
    const double h = d.hole_spacing_from_center;
    double e = d.center_x - h - stitching_width / 2;  // outer line of the left centre band
    double f = d.center_x + h + stitching_width / 2;  // outer line of the right centre band
    double g = d.right_x - stitching_width;           // the right band line
    double left_band = page_margins + stitching_width;
    return {
        {{left_band, ay}, {e, by}}, {{f, by}, {g, ay}},          {{page_margins, ay}, {left_band, ay}},
        {{e, by}, {f, by}},         {{g, ay}, {d.right_x, ay}},
    };
}

std::vector<arc_mm> divider_corners(int layer, const layer_dimensions& d) {
    if (layer < 2) return {};
    double ay = levels_of(layer).outer;
    return {
        {{page_margins + rounding_radius, ay + rounding_radius}, rounding_radius, 3 * pi / 2, pi},
        {{d.right_x - rounding_radius, ay + rounding_radius}, rounding_radius, -pi / 2, 0},
    };
}

void draw_guide_lines(canvas::canvas& dc, int layer, const layer_dimensions& d) {
    for (const line_mm& l : guide_lines(layer, d)) stroke_line(dc, l);
}

void draw_divider_line(canvas::canvas& dc, int layer, const layer_dimensions& d) {
    for (const line_mm& l : divider_segments(layer, d)) stroke_line(dc, l);
    for (const arc_mm& a : divider_corners(layer, d)) {
        dc.arc(a.centre.X * scale, a.centre.Y * scale, a.radius * scale, a.a1, a.a2);
        dc.stroke();
    }
}

}  // namespace design
