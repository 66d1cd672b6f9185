// Shapes made into a drawing for the backends: their labels laid out in a font, or in the
// built-in face when the font is "", as a sheet lays them out; a label laid out alone.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "backends/drawing.hpp"
#include "text/label.hpp"

namespace test_support {

struct laid_out_sheet {
    std::vector<design::shape> shapes;
    std::vector<text::sheet_label> labels;
    design::paper paper = design::a4;

    backends::drawing drawing() const { return {shapes, labels, paper}; }
    // The first label's, as a sheet's "Layer N".
    const text::sheet_label& label() const { return labels.front(); }
};

inline laid_out_sheet laid_out(std::vector<design::shape> shapes, const std::string& font = "",
                               const design::paper& paper = design::a4) {
    std::vector<text::sheet_label> labels = text::lay_out_labels(shapes, font);
    return {std::move(shapes), std::move(labels), paper};
}

// The label as a sheet of that label alone has it: in the font, or in the built-in face's
// own cells.
inline text::sheet_label laid_out_label(const design::label& l, const std::string& font = "") {
    return text::lay_out_labels({{design::feature::label, l}}, font).front();
}

}  // namespace test_support
