// A sheet as every backend draws it: the layer's shapes in drawing order, in millimetres
// (design/shapes.hpp), each label among them laid out as text/label.hpp lays it out, on the
// label grid, and the paper. Each backend turns the same drawing into its own format, so that
// all the files of a sheet show the same shapes and the same labels.
#pragma once

#include <vector>

#include "design/parameters.hpp"
#include "design/shapes.hpp"
#include "text/label.hpp"

namespace backends {

struct drawing {
    const std::vector<design::shape>& shapes;
    const std::vector<text::sheet_label>& labels;  // the labels among the shapes, laid out
    design::paper paper;

    // The glyphs of a label among the shapes; none for a label the drawing has not laid out.
    const text::laid_out_text& glyphs_of(const design::label& l) const {
        static const text::laid_out_text none;
        const text::sheet_label* s = text::laid_out(labels, l);
        return s ? s->glyphs : none;
    }
};

}  // namespace backends
