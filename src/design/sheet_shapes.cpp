#include "design/shapes.hpp"

namespace design {

std::vector<shape> sheet_shapes(int layer) {
    const layer_dimensions d = dimensions_of(layer);
    std::vector<shape> shapes{outline(d)};
    for (auto part : {stitching_holes(layer, d), guide_lines(layer, d), divider(layer, d)}) {
        shapes.insert(shapes.end(), part.begin(), part.end());
    }
    shapes.push_back(layer_label(layer, d));
    auto grid = reference_grid(d);
    shapes.insert(shapes.end(), grid.begin(), grid.end());
    return shapes;
}

}  // namespace design
