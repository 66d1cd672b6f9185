#include "design/rule_figures.hpp"

#include "design/shapes.hpp"

namespace design::figures {

double least_interval(const fitted_span& s) {
    return s.intervals > 1 ? std::min(s.interval(), s.first_interval()) : s.first_interval();
}

// Inside the corner's square the nearest point of the line is on its arc; elsewhere on the
// nearer straight edge.
double inside_outline(double a, double b, double radius) {
    if (a < radius && b < radius) return radius - std::hypot(radius - a, radius - b);
    return std::min(a, b);
}

// Along each line of holes the hole nearest a corner is the nearest to the outline: the
// top of the side column, 3 mm under the top, and the end of the bottom row, half a band
// from both edges.
double hole_to_outline(const parameters& p) {
    const double side = p.band / 2;
    return std::min(inside_outline(side, column_below_top, p.corner_radius), inside_outline(side, side, p.corner_radius));
}

divider_reach divider_reach_of(const parameters& p) {
    divider_reach r;
    for (int layer = 2; layer < p.layers; ++layer) {
        const divider_levels l = levels_of(layer, p);
        r.top_outer = std::min(r.top_outer, l.outer);
        r.deepest_outer = std::max(r.deepest_outer, l.outer);
        r.deepest_centre = std::max(r.deepest_centre, l.centre);
    }
    return r;
}

double below_right(const parameters& p) { return page_margins + (has_inch_scale(p.paper) ? inch_scale_width : grid_width); }

double below_depth(const parameters& p) {
    const double grid = grid_below_outline + grid_height;
    return has_inch_scale(p.paper) ? grid + inch_scale_below_grid + inch_scale_depth : grid;
}

double longest_on_paper(const parameters& p) {
    const double outside = hole_reach(p) + line_width / 2, width = p.paper.size.X;
    return p.centred ? width - 2 * outside : width - page_margins - outside;
}

}  // namespace design::figures
