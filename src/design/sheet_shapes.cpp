#include "design/shapes.hpp"

namespace design {

std::vector<shape> sheet_shapes(int layer, const parameters& p) {
    const layer_dimensions d = dimensions_of(layer, p.thickness);
    std::vector<shape> shapes{outline(d)};
    for (auto part : {stitching_holes(layer, d, p), guide_lines(layer, d), divider(layer, d)}) {
        shapes.insert(shapes.end(), part.begin(), part.end());
    }
    shapes.push_back(layer_label(layer, d, p.paper));
    auto grid = reference_grid(d);
    shapes.insert(shapes.end(), grid.begin(), grid.end());
    return shapes;
}

const label* label_of(const std::vector<shape>& shapes) {
    for (const shape& s : shapes) {
        if (const label* l = std::get_if<label>(&s.geometry)) return l;
    }
    return nullptr;
}

}  // namespace design
