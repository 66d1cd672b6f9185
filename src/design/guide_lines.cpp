#include <numbers>
#include <utility>

#include "design/shapes.hpp"

namespace design {

namespace {

constexpr double pi = std::numbers::pi;

shape guide(fcoords from, fcoords to) { return {feature::guide_lines, line{from, to}}; }

}  // namespace

divider_levels levels_of(int layer, const parameters& p) {
    int effective_layer_index = layer - 1;
    double ay = effective_layer_index * p.pocket_step + page_margins;
    double by = layer * p.pocket_step + page_margins;
    if (layer % 2 == 1) std::swap(ay, by);
    return {ay, by};
}

// Bottom, left and right band lines; from layer 1 on the four centre band lines.
std::vector<shape> guide_lines(int layer, const layer_dimensions& d, const parameters& p) {
    const double h = d.hole_spacing_from_center, top = page_margins, bottom = d.bottom_y, band = p.band;
    std::vector<shape> lines = {
        guide({page_margins, d.bottom_y - band}, {d.right_x, d.bottom_y - band}),
        guide({page_margins + band, top}, {page_margins + band, bottom}),
        guide({d.right_x - band, top}, {d.right_x - band, bottom}),
    };
    if (layer >= 1) {
        for (double x : {d.center_x + h - band / 2, d.center_x - h + band / 2, d.center_x + h + band / 2,
                         d.center_x - h - band / 2}) {
            lines.push_back(guide({x, top}, {x, bottom}));
        }
    }
    return lines;
}

// From layer 2 on: five straight pieces, then the left and right rounded corners.
std::vector<shape> divider(int layer, const layer_dimensions& d, const parameters& p) {
    if (layer < 2) return {};
    const divider_levels levels = levels_of(layer, p);
    const double ay = levels.outer, by = levels.centre, radius = p.corner_radius;
    const double h = d.hole_spacing_from_center;
    double e = d.center_x - h - p.band / 2;  // outer line of the left centre band
    double f = d.center_x + h + p.band / 2;  // outer line of the right centre band
    double g = d.right_x - p.band;           // the right band line
    double left_band = page_margins + p.band;
    auto piece = [](fcoords from, fcoords to) { return shape{feature::divider, line{from, to}}; };
    auto corner = [ay, radius](double cx, double a1, double a2) {
        return shape{feature::divider, arc{{cx, ay + radius}, radius, a1, a2}};
    };
    return {
        piece({left_band, ay}, {e, by}),
        piece({f, by}, {g, ay}),
        piece({page_margins, ay}, {left_band, ay}),
        piece({e, by}, {f, by}),
        piece({g, ay}, {d.right_x, ay}),
        corner(page_margins + radius, 3 * pi / 2, pi),
        corner(d.right_x - radius, -pi / 2, 0),
    };
}

}  // namespace design
