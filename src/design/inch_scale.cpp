#include <numbers>

#include "design/shapes.hpp"

namespace design {

namespace {

constexpr double pi = std::numbers::pi;

// The numerals' box beside each whole inch's tick, and the unit's after the last numeral.
constexpr double numeral_gap = 0.6, numeral_width = 1.2, numeral_height = 2;
constexpr double unit_gap = 0.6;

// A tick every eighth of an inch, longer at each quarter, half and whole inch.
double tick_length(int eighths) {
    if (eighths % 8 == 0) return inch_scale_depth;
    if (eighths % 4 == 0) return 3;
    return eighths % 2 == 0 ? 2.25 : 1.5;
}

struct pen {
    std::vector<shape>& out;
    double x, y;  // the top left of the glyph's box

    void stroke(double x1, double y1, double x2, double y2) const {
        out.push_back({feature::grid, line{{x + x1, y + y1}, {x + x2, y + y2}}});
    }
    // Round (cx, cy) from angle a1 to a2, clockwise on the page as they grow.
    void bow(double cx, double cy, double r, double a1, double a2) const {
        out.push_back({feature::grid, arc{{x + cx, y + cy}, r, a1, a2}});
    }
};

// Numerals of a few strokes each, in a box numeral_width by numeral_height.
void numeral(const pen& p, int n) {
    const double w = numeral_width, h = numeral_height, r = w / 2;
    switch (n) {
        case 0:
            p.bow(r, r, r, pi, 2 * pi);
            p.stroke(w, r, w, h - r);
            p.bow(r, h - r, r, 0, pi);
            p.stroke(0, h - r, 0, r);
            break;
        case 1:
            p.stroke(r, 0, r, h);
            p.stroke(r, 0, r - 0.45, 0.45);
            break;
        case 2: {
            const double end = 2 * pi + pi / 4;  // the bowl's lower right
            p.bow(r, r, r, pi, end);
            p.stroke(r + r * std::cos(end), r + r * std::sin(end), 0, h);
            p.stroke(0, h, w, h);
            break;
        }
        case 3:  // two bowls open to the left, meeting in the middle
            p.bow(w - h / 4, h / 4, h / 4, 1.25 * pi, 2.5 * pi);
            p.bow(w - h / 4, 3 * h / 4, h / 4, 1.5 * pi, 2.75 * pi);
            break;
        default:  // 4
            p.stroke(0.9, h, 0.9, 0);
            p.stroke(0.9, 0, 0, 1.4);
            p.stroke(0, 1.4, w, 1.4);
            break;
    }
}

// "in": x-height 1.2 mm on the numerals' baseline.
void unit(const pen& p) {
    const double h = numeral_height, top = h - 1.2, r = 0.45;
    p.stroke(0, top, 0, h);
    p.stroke(0, top - 0.6, 0, top - 0.55);  // the dot
    p.stroke(unit_gap, top, unit_gap, h);
    p.bow(unit_gap + r, top + r, r, pi, 2 * pi);
    p.stroke(unit_gap + 2 * r, top + r, unit_gap + 2 * r, h);
}

}  // namespace

// The line, the ticks from the left, the numerals 0 to 4, the unit.
std::vector<shape> inch_scale(const layer_dimensions& d) {
    const double x0 = page_margins, y0 = d.bottom_y + grid_below_outline + grid_height + inch_scale_below_grid;
    std::vector<shape> out{{feature::grid, line{{x0, y0}, {x0 + 4 * inch, y0}}}};
    for (int i = 0; i <= 32; ++i) {
        const double x = x0 + i * inch / 8;
        out.push_back({feature::grid, line{{x, y0}, {x, y0 + tick_length(i)}}});
    }
    const double numeral_top = y0 + inch_scale_depth - numeral_height;
    for (int n = 0; n <= 4; ++n) numeral({out, x0 + n * inch + numeral_gap, numeral_top}, n);
    unit({out, x0 + 4 * inch + numeral_gap + numeral_width + unit_gap, numeral_top});
    return out;
}

}  // namespace design
