// Shapes made into a drawing for the backends: their label (if any) laid out in a font, or in
// the built-in face when the font is "".
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "backends/drawing.hpp"
#include "text/label.hpp"

namespace test_support {

struct laid_out_sheet {
    std::vector<design::shape> shapes;
    text::sheet_label label;
    design::paper paper = design::a4;

    backends::drawing drawing() const { return {shapes, label.glyphs, paper}; }
};

inline laid_out_sheet laid_out(std::vector<design::shape> shapes, const std::string& font = "",
                               const design::paper& paper = design::a4) {
    const design::label* l = design::label_of(shapes);
    text::sheet_label label = l ? text::lay_out_label(*l, font) : text::sheet_label{};
    return {std::move(shapes), std::move(label), paper};
}

}  // namespace test_support
