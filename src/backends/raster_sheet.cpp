/*
 * Draws a sheet by turning the walk's calls into canvas calls. For each shape the visitor puts the
 * scaled figure on the canvas's path and the stroke right after it inks that figure alone. Groups
 * change nothing here, as one colour and one line width, set before the walk, hold for the whole
 * sheet.
 */
#include "backends/raster_sheet.hpp"

#include <cmath>

#include "backends/walk.hpp"

namespace backends {

namespace {

struct shape_drawer {
    raster::canvas& dc;
    double scale;

    void operator()(const design::circle& c) const { dc.circle(c.centre.X * scale, c.centre.Y * scale, c.radius * scale); }
    void operator()(const design::line& l) const { dc.line(l.from.X * scale, l.from.Y * scale, l.to.X * scale, l.to.Y * scale); }
    // The angles pass through unscaled, because scaling both axes alike leaves them as they were.
    void operator()(const design::arc& a) const {
        dc.arc(a.centre.X * scale, a.centre.Y * scale, a.radius * scale, a.a1, a.a2);
    }
    void operator()(const design::rectangle& r) const {
        dc.rectangle(r.corner.X * scale, r.corner.Y * scale, r.size.X * scale, r.size.Y * scale);
    }
    void operator()(const design::rounded_rectangle& r) const {
        dc.rounded_rectangle(r.corner.X * scale, r.corner.Y * scale, r.size.X * scale, r.size.Y * scale, r.radius * scale);
    }
    void operator()(const design::label&) const {}
};

class raster_sink final : public drawing_sink {
public:
    raster_sink(raster::canvas& dc, double scale) : dc_(dc), scale_(scale) {}

    void stroke(const design::shape& s) override {
        std::visit(shape_drawer{dc_, scale_}, s.geometry);
        dc_.stroke();
    }
    void fill(const text::sheet_label& l) override { dc_.draw_text(l.glyphs, text::pixels_per_step(scale_)); }

private:
    raster::canvas& dc_;
    double scale_;
};

}  // namespace

raster::canvas draw_raster_sheet(const drawing& d, double scale) {
    // At 10 pixels per millimetre a 210 mm width gives 2100 pixels.
    raster::canvas dc = raster::new_canvas(int(std::lround(d.paper.size.X * scale)), int(std::lround(d.paper.size.Y * scale)));
    // The page is cleared in the current colour, so white must be set before clear and black after
    // it.
    dc.set_color(255, 255, 255, 255);
    dc.clear();
    dc.set_color(0, 0, 0, 255);
    dc.set_line_width(design::line_width * scale);
    raster_sink sink(dc, scale);
    walk(d, sink);
    return dc;
}

}  // namespace backends
