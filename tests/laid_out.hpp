// Shapes made into a drawing for the backends: their labels laid out in a font, or in the
// built-in face when the font is "".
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
    std::vector<text::sheet_label> labels;
    for (size_t i = 0; i < shapes.size(); ++i) {
        if (const auto* l = std::get_if<design::label>(&shapes[i].geometry)) labels.push_back(text::lay_out_label(*l, i, font));
    }
    return {std::move(shapes), std::move(labels), paper};
}

}  // namespace test_support
