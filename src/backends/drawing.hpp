// A sheet as every backend draws it: the layer's shapes in drawing order, in millimetres
// (design/shapes.hpp), the label's glyphs as text/label.hpp laid them out, on the label grid,
// and the paper. Each backend turns the same drawing into its own format, so that all the
// files of a sheet show the same shapes and the same label.
#pragma once

#include <vector>

#include "design/parameters.hpp"
#include "design/shapes.hpp"
#include "text/layout.hpp"

namespace backends {

struct drawing {
    const std::vector<design::shape>& shapes;
    const text::laid_out_text& label;  // the glyphs of the label among the shapes
    design::paper paper;
};

}  // namespace backends
