// The one walk over a sheet's drawing that every backend's format is written by: the shapes
// in an order, in runs of one group each, handed one by one to the format's sink. The
// sheets take them in drawing order, grouped by feature; the cut files in cut order
// (cut_operations.hpp), grouped by operation.
#pragma once

#include <vector>

#include "backends/cut_operations.hpp"
#include "backends/drawing.hpp"

namespace backends {

// What a format does with the walk. A group is a design::feature in drawing order, a
// backends::operation in cut order.
class drawing_sink {
public:
    virtual ~drawing_sink() = default;
    virtual void begin_group(int /*group*/) {}
    virtual void end_group(int /*group*/) {}
    // A shape other than a label, to be stroked.
    virtual void stroke(const design::shape& s) = 0;
    // A label, its glyphs to be filled.
    virtual void fill(const text::sheet_label& l) = 0;
};

// The drawing's shapes in drawing order, grouped by feature.
void walk(const drawing& d, drawing_sink& sink);
// The cut steps of the drawing's shapes in their order, grouped by operation.
void walk(const drawing& d, const std::vector<cut_step>& steps, drawing_sink& sink);

}  // namespace backends
