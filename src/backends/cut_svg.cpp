#include "backends/cut_svg.hpp"

#include <optional>

#include "backends/cut_operations.hpp"
#include "backends/vector_shapes.hpp"
#include "numbers/decimal.hpp"

namespace backends {

namespace {

class document {
public:
    std::string text;

    void number(double v) { numbers::append_millimetres(text, v); }
    void point(geometry::point p) { append_point(text, p); }
    void subpath(const geometry::cubic_subpath& sub) {
        text += 'M';
        point(sub.start);
        for (const geometry::cubic_segment& s : sub.segments) {
            if (s.curved) {
                text += 'C';
                point(s.c1);
                text += ' ';
                point(s.c2);
                text += ' ';
            } else {
                text += 'L';
            }
            point(s.to);
        }
        if (sub.closed) text += 'Z';
    }
};

void stroked(document& doc, operation op, const design::geometry_of_shape& g) {
    doc.text += "<path d=\"";
    for (const geometry::cubic_subpath& sub : geometry::cubics_of(path_of(g))) doc.subpath(sub);
    doc.text += "\" fill=\"none\" stroke=\"";
    doc.text += style_of(op).rgb;
    doc.text += "\" stroke-width=\"";
    doc.number(hairline);
    doc.text += "\"/>\n";
}

void engraved(document& doc, operation op, const text::laid_out_text& label) {
    for (const glyph_outline& g : label_outlines(label)) {
        doc.text += "<path d=\"";
        for (const geometry::cubic_subpath& contour : g) doc.subpath(contour);
        doc.text += "\" fill=\"";
        doc.text += style_of(op).rgb;
        doc.text += "\" stroke=\"none\"/>\n";
    }
}

}  // namespace

std::string cut_svg(const drawing& d, const std::vector<cut_step>& steps, const std::string& description) {
    const design::paper& paper = d.paper;
    document doc;
    doc.text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"";
    doc.number(paper.size.X);
    doc.text += "mm\" height=\"";
    doc.number(paper.size.Y);
    doc.text += "mm\" viewBox=\"0 0 ";
    doc.point({paper.size.X, paper.size.Y});
    doc.text += "\">\n";
    if (!description.empty()) doc.text += "<desc>" + description + "</desc>\n";
    std::optional<operation> group;
    for (const cut_step& step : steps) {
        if (step.operation != group) {
            if (group) doc.text += "</g>\n";
            doc.text += "<g id=\"";
            doc.text += style_of(step.operation).id;
            doc.text += "\">\n";
            group = step.operation;
        }
        if (const design::label* l = std::get_if<design::label>(&step.shape.geometry)) {
            engraved(doc, step.operation, d.glyphs_of(*l));
        } else {
            stroked(doc, step.operation, step.shape.geometry);
        }
    }
    if (group) doc.text += "</g>\n";
    doc.text += "</svg>\n";
    return std::move(doc.text);
}

}  // namespace backends
