/*
 * Shape calls only gather geometry in the path; stroking turns it into an outline that the page
 * records as a fill, and pixels are computed when rows are read.
 */
#include "raster/canvas.hpp"

#include "geometry/figures.hpp"
#include "geometry/stroker.hpp"

namespace raster {

canvas::canvas(int width, int height) : page_(width, height) {}
canvas::canvas(canvas&&) noexcept = default;
canvas::~canvas() = default;

void canvas::set_color(uint8_t r, uint8_t g, uint8_t b, uint8_t a) { color_ = {r, g, b, a}; }

void canvas::clear() {
    premultiplied c(color_);
    // Page pixels are premultiplied, rounded down: red 200 at alpha 128 is stored as 200 * 128 /
    // 255 = 100.
    const uint8_t px[4] = {uint8_t(c.channel[0]), uint8_t(c.channel[1]), uint8_t(c.channel[2]), uint8_t(c.channel[3])};
    page_.fill(px);
}

void canvas::set_line_width(double width) { line_width_ = width; }

void canvas::move_to(double x, double y) { path_.move_to({x, y}); }

void canvas::line_to(double x, double y) { path_.line_to({x, y}); }

void canvas::line(double x1, double y1, double x2, double y2) { geometry::add_line(path_, x1, y1, x2, y2); }

void canvas::rectangle(double x, double y, double w, double h) { geometry::add_rectangle(path_, x, y, w, h); }

void canvas::rounded_rectangle(double x, double y, double w, double h, double r) {
    geometry::add_rounded_rectangle(path_, x, y, w, h, r);
}

void canvas::circle(double x, double y, double r) { geometry::add_circle(path_, x, y, r); }

void canvas::arc(double x, double y, double r, double a1, double a2) { path_.add_arc({{x, y}, r, a1, a2}); }

void canvas::stroke() {
    // Width and colour are read only here, so the last values set apply to the whole path.
    page_.add(geometry::stroke_outline(path_, line_width_), color_, quantisation::strokes);
    // Segments left here would be inked again by the next stroke, compounding translucent colour
    // and soft edges.
    path_.clear();
}

}  // namespace raster
