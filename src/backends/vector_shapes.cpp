/*
 * Turns design shapes into geometry paths and writes flattened-out sub-paths as text for formats
 * that differ only in their operators. The shape side and the text side are independent: path_of
 * builds a path, while append_subpath takes sub-paths already made of lines and cubics.
 */
#include "backends/vector_shapes.hpp"

#include "geometry/figures.hpp"
#include "numbers/decimal.hpp"

namespace backends {

namespace {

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
    // Adds nothing, which is what makes path_of return an empty path for a label.
    void operator()(const design::label&) const {}
};

}  // namespace

void append_point(std::string& text, geometry::point p) {
    numbers::append_millimetres(text, p.x);
    text += ' ';
    numbers::append_millimetres(text, p.y);
}

void append_subpath(std::string& text, const geometry::cubic_subpath& s, const path_syntax& syntax) {
    // Puts the operator on the side of its points that the syntax asks for: a line to (3, 4)
    // becomes L3 4 in SVG and 3 4 l with a line end in PDF.
    const auto op = [&](const char* name, auto points) {
        if (!syntax.operators_last) text += name;
        points();
        if (syntax.operators_last) text += name;
    };
    op(syntax.move, [&] { append_point(text, s.start); });
    for (const geometry::cubic_segment& c : s.segments) {
        // A curve writes three points, both controls and then the end; a line writes its end
        // alone.
        op(c.curved ? syntax.curve : syntax.line, [&] {
            if (c.curved) {
                append_point(text, c.c1);
                text += ' ';
                append_point(text, c.c2);
                text += ' ';
            }
            append_point(text, c.to);
        });
    }
    // Closing takes no points, so its place does not depend on operators_last. An open sub-path
    // gets no operator here.
    if (s.closed) text += syntax.close;
}

geometry::path path_of(const design::geometry_of_shape& g) {
    geometry::path p;
    std::visit(path_builder{p}, g);
    return p;
}

}  // namespace backends
