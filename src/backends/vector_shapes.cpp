#include "backends/vector_shapes.hpp"

#include "geometry/figures.hpp"
#include "numbers/decimal.hpp"

namespace backends {

namespace {

using design::label_grid;

struct path_builder {
    geometry::path& p;

    void operator()(const design::circle& c) const { geometry::add_circle(p, c.centre.X, c.centre.Y, c.radius); }
    void operator()(const design::line& l) const { geometry::add_line(p, l.from.X, l.from.Y, l.to.X, l.to.Y); }
    void operator()(const design::arc& a) const { p.add_arc({{a.centre.X, a.centre.Y}, a.radius, a.a1, a.a2}); }
    void operator()(const design::rectangle& r) const {
        geometry::add_rectangle(p, r.corner.X, r.corner.Y, r.size.X, r.size.Y);
    }
    void operator()(const design::rounded_rectangle& r) const {
        geometry::add_rounded_rectangle(p, r.corner.X, r.corner.Y, r.size.X, r.size.Y, r.radius);
    }
    void operator()(const design::label&) const {}
};

// Steps x0 to x1 - 1 of row y of the label grid, in millimetres.
geometry::cubic_subpath pixel_run(int64_t x0, int64_t x1, int64_t y) {
    auto mm = [](int64_t step) { return double(step) / label_grid; };
    return {{mm(x0), mm(y)},
            {{false, {}, {}, {mm(x1), mm(y)}}, {false, {}, {}, {mm(x1), mm(y + 1)}}, {false, {}, {}, {mm(x0), mm(y + 1)}}},
            true};
}

glyph_outline cell_outline(const text::placed_cell& c) {
    namespace bf = text::bitmap_face;
    auto set = [&c](int row, int col) { return bf::is_set(*c.cell, row, col); };
    glyph_outline out;
    for (int row = 0; row < bf::cell_height; ++row) {
        for (int col = 0; col < bf::cell_width; ++col) {
            if (!set(row, col)) continue;
            int end = col + 1;
            while (set(row, end)) ++end;
            out.push_back(pixel_run(c.left + col, c.left + end, c.top + row));
            col = end;
        }
    }
    return out;
}

}  // namespace

void append_point(std::string& text, geometry::point p) {
    numbers::append_millimetres(text, p.x);
    text += ' ';
    numbers::append_millimetres(text, p.y);
}

geometry::path path_of(const design::geometry_of_shape& g) {
    geometry::path p;
    std::visit(path_builder{p}, g);
    return p;
}

std::vector<glyph_outline> label_outlines(const text::laid_out_text& label) {
    std::vector<glyph_outline> glyphs;
    for (const text::placed_glyph& g : label.glyphs) {
        glyph_outline outline;
        for (const geometry::quad_contour& c : g.contours) outline.push_back(geometry::raised(c, 1 / label_grid));
        if (!outline.empty()) glyphs.push_back(std::move(outline));
    }
    for (const text::placed_cell& c : label.cells) {
        glyph_outline outline = cell_outline(c);
        if (!outline.empty()) glyphs.push_back(std::move(outline));
    }
    return glyphs;
}

}  // namespace backends
