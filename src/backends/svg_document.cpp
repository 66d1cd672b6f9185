/*
 * Builds an SVG document in one growing string: the constructor writes the head, callers append
 * elements through the helpers or to the text directly, and end closes the root element and hands
 * the string over.
 */
#include "backends/svg_document.hpp"

namespace backends {

svg_document::svg_document(number_rule rule, const design::paper& paper, const std::string& title,
                           const std::string& description)
    : rule_(rule) {
    text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"";
    number(paper.size.X);
    text += "mm\" height=\"";
    number(paper.size.Y);
    text += "mm\" viewBox=\"0 0 ";
    point(paper.size.X, paper.size.Y);
    text += "\">\n";
    // The pairs hold pointers, so neither string is copied into the list.
    for (const auto& [element, content] : {std::pair{"title", &title}, std::pair{"desc", &description}}) {
        if (content->empty()) continue;
        text += std::string("<") + element + ">";
        escaped(*content);
        text += std::string("</") + element + ">\n";
    }
}

void svg_document::attribute(const char* name, double v) {
    text += ' ';
    text += name;
    text += "=\"";
    number(v);
    text += '"';
}

// Quotes stay as they are, so the result suits element content but not a quoted attribute value.
void svg_document::escaped(std::string_view s) {
    for (char c : s) {
        switch (c) {
            case '<': text += "&lt;"; break;
            case '>': text += "&gt;"; break;
            case '&': text += "&amp;"; break;
            default: text += c;
        }
    }
}

// Moves the buffer out, hence callable only on an rvalue: the document is spent afterwards.
std::string svg_document::end() && {
    text += "</svg>\n";
    return std::move(text);
}

}  // namespace backends
