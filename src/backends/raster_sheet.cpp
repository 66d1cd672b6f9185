#include "backends/raster_sheet.hpp"

#include <cmath>

namespace backends {

namespace {

using design::scale;

struct shape_drawer {
    raster::canvas& dc;

    void operator()(const design::circle& c) const { dc.circle(c.centre.X * scale, c.centre.Y * scale, c.radius * scale); }
    void operator()(const design::line& l) const { dc.line(l.from.X * scale, l.from.Y * scale, l.to.X * scale, l.to.Y * scale); }
    void operator()(const design::arc& a) const {
        dc.arc(a.centre.X * scale, a.centre.Y * scale, a.radius * scale, a.a1, a.a2);
    }
    void operator()(const design::rectangle& r) const {
        dc.rectangle(r.corner.X * scale, r.corner.Y * scale, r.size.X * scale, r.size.Y * scale);
    }
    void operator()(const design::rounded_rectangle& r) const {
        dc.rounded_rectangle(r.corner.X * scale, r.corner.Y * scale, r.size.X * scale, r.size.Y * scale, r.radius * scale);
    }
    void operator()(const design::label& l) const { dc.draw_text_anchored(l.text, l.origin.X * scale, l.origin.Y * scale, 0, 0); }
};

}  // namespace

raster_sheet draw_raster_sheet(const std::vector<design::shape>& shapes, const std::string& font_path,
                               const design::paper& paper) {
    raster_sheet s{raster::new_canvas(int(std::lround(paper.size.X * scale)), int(std::lround(paper.size.Y * scale))),
                   {}};
    raster::canvas& dc = s.dc;
    dc.set_color(255, 255, 255, 255);
    dc.clear();
    dc.set_color(0, 0, 0, 255);
    dc.load_font_face(font_path, font_size, s.font_error);
    dc.set_line_width(design::line_width * scale);
    draw_shapes(dc, shapes);
    if (s.font_error.empty()) s.font_error = dc.font_error();
    return s;
}

void draw_shapes(raster::canvas& dc, const std::vector<design::shape>& shapes) {
    for (const design::shape& s : shapes) {
        std::visit(shape_drawer{dc}, s.geometry);
        if (!std::holds_alternative<design::label>(s.geometry)) dc.stroke();
    }
}

}  // namespace backends
