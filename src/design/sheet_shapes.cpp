/*
 * Joins the parts of a layer into one list in drawing order, all worked out from the same
 * dimensions, and shifts the whole list at the end when the sheet is centred.
 */
#include "design/shapes.hpp"

namespace design {

namespace {

// Moves a shape `dx` millimetres to the right.
struct mover {
    double dx;

    // One overload for each alternative of geometry_of_shape: std::visit does not compile without
    // them all.
    void operator()(circle& c) const { c.centre.X += dx; }
    void operator()(line& l) const { l.from.X += dx, l.to.X += dx; }
    void operator()(arc& a) const { a.centre.X += dx; }
    void operator()(rectangle& r) const { r.corner.X += dx; }
    void operator()(rounded_rectangle& r) const { r.corner.X += dx; }
    void operator()(label& l) const { l.origin.X += dx; }
};

}  // namespace

std::vector<shape> sheet_shapes(int layer, const parameters& p) {
    const layer_dimensions d = dimensions_of(layer, p);
    std::vector<shape> shapes{outline(d, p)};
    for (auto part : {stitching_holes(layer, d, p), guide_lines(layer, d, p), divider(layer, d, p)}) {
        shapes.insert(shapes.end(), part.begin(), part.end());
    }
    for (shape& l : labels(layer, d, p)) shapes.push_back(std::move(l));
    auto grid = reference_grid(d);
    shapes.insert(shapes.end(), grid.begin(), grid.end());
    if (has_inch_scale(p.paper)) {
        auto inches = inch_scale(d);
        shapes.insert(shapes.end(), inches.begin(), inches.end());
    }
    // Done last, so that the one shift reaches every shape. A 180 mm outline on 210 mm paper gets
    // margins of 15 mm, so the shift is 15 less page_margins, to the left when that is negative.
    if (p.centred) {
        // The outline's left edge, page_margins from the paper's, as far from it as its right edge.
        const mover by{(p.paper.size.X - d.stencil_dimensions.X) / 2 - page_margins};
        for (shape& s : shapes) std::visit(by, s.geometry);
    }
    return shapes;
}

// Points to the first label inside `shapes`, so it holds only while that vector lives unchanged.
const label* label_of(const std::vector<shape>& shapes) {
    for (const shape& s : shapes) {
        if (const label* l = std::get_if<label>(&s.geometry)) return l;
    }
    return nullptr;
}

}  // namespace design
