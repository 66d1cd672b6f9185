// A sheet as every backend draws it: the layer's shapes in drawing order, in millimetres
// (design/shapes.hpp), each label among them laid out as text/label.hpp lays it out, and the
// paper. Each backend turns the same drawing into its own format, so that all the files of a
// sheet show the same shapes and the same labels.
#pragma once

#include <cstddef>
#include <vector>

#include "design/parameters.hpp"
#include "design/shapes.hpp"
#include "text/label.hpp"

namespace backends {

struct drawing {
    const std::vector<design::shape>& shapes;
    const std::vector<text::sheet_label>& labels;  // the labels among the shapes, laid out
    design::paper paper;

    // The laid-out label of the shape at index `shape`; null when the drawing has none.
    const text::sheet_label* label_at(size_t shape) const {
        for (const text::sheet_label& l : labels) {
            if (l.shape == shape) return &l;
        }
        return nullptr;
    }
};

}  // namespace backends
