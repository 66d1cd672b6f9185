// The SVG document both SVG files are written as, the drawing (svg_sheet.hpp) and the cut
// file (cut_svg.hpp): the paper's width and height in mm with a viewBox of the same numbers,
// so that one user unit is one millimetre, a <title> and a <desc> when given, their text
// escaped, and every number by the file's own rule.
#pragma once

#include <string>
#include <string_view>

#include "design/parameters.hpp"

namespace backends {

class svg_document {
public:
    using number_rule = void (*)(std::string& text, double v);

    // The document's start for the paper, with a <title> and a <desc> where they are not
    // empty; its numbers written by `rule`.
    svg_document(number_rule rule, const design::paper& paper, const std::string& title, const std::string& description);

    std::string text;

    void number(double v) { rule_(text, v); }
    void point(double x, double y) {
        number(x);
        text += ' ';
        number(y);
    }
    // ` name="v"`.
    void attribute(const char* name, double v);
    // The text with <, > and & as their entities.
    void escaped(std::string_view s);
    // The document, ended.
    std::string end() &&;

private:
    number_rule rule_;
};

}  // namespace backends
