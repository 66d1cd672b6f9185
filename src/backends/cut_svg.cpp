/*
 * Turns a drawing and its cut steps into an SVG cut file. The steps are walked through a sink that
 * appends markup to one shared document: opening a group sets the current operation, and the
 * strokes and fills that follow take their colour from it.
 */
#include "backends/cut_svg.hpp"

#include "backends/svg_document.hpp"
#include "backends/vector_shapes.hpp"
#include "backends/walk.hpp"
#include "numbers/decimal.hpp"

namespace backends {

namespace {

class cut_svg_sink final : public drawing_sink {
public:
    explicit cut_svg_sink(svg_document& doc) : doc_(doc) {}

    void begin_group(int group) override {
        // The group number is an operation's enum value here, kept because stroke and fill are not
        // told the operation themselves.
        operation_ = operation(group);
        doc_.text += "<g id=\"";
        doc_.text += style_of(operation_).id;
        doc_.text += "\">\n";
    }
    void end_group(int) override { doc_.text += "</g>\n"; }
    void stroke(const design::shape& s) override {
        doc_.text += "<path d=\"";
        for (const geometry::cubic_subpath& sub : geometry::cubics_of(path_of(s.geometry))) {
            append_subpath(doc_.text, sub, svg_path_syntax);
        }
        doc_.text += "\" fill=\"none\" stroke=\"";
        doc_.text += style_of(operation_).rgb;
        doc_.text += "\" stroke-width=\"";
        doc_.number(hairline);
        doc_.text += "\"/>\n";
    }
    void fill(const text::sheet_label& l) override {
        for (const text::label_glyph& g : l.inked) {
            doc_.text += "<path d=\"";
            // All contours share one path, so that under SVG's default non-zero rule an inner
            // contour running the other way leaves a hole, as in an "o".
            for (const geometry::cubic_subpath& contour : g.outline) append_subpath(doc_.text, contour, svg_path_syntax);
            doc_.text += "\" fill=\"";
            doc_.text += style_of(operation_).rgb;
            doc_.text += "\" stroke=\"none\"/>\n";
        }
    }

private:
    svg_document& doc_;
    operation operation_ = operation::cut;
};

}  // namespace

std::string cut_svg(const drawing& d, const std::vector<cut_step>& steps, const std::string& description) {
    svg_document doc(numbers::append_millimetres, d.paper, "", description);
    cut_svg_sink sink(doc);
    walk(d, steps, sink);
    // The sink writes into doc by reference, so the walk has to be over before the document is
    // given up here.
    return std::move(doc).end();
}

}  // namespace backends
