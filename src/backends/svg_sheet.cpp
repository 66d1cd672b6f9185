/*
 * Writes a drawing as SVG text. The walk drives a sink that appends to one shared document: a
 * group opens with the style its elements inherit, a visitor writes each stroked shape as an
 * element, and label glyphs become filled paths. Because everything is appended in call order, the
 * document may be ended only after the walk has closed its last group.
 */
#include "backends/svg_sheet.hpp"

#include <cmath>
#include <numbers>

#include "backends/svg_document.hpp"
#include "backends/walk.hpp"
#include "numbers/decimal.hpp"

namespace backends {

namespace {

const char* group_id(design::feature f) {
    switch (f) {
        case design::feature::outline: return "outline";
        case design::feature::holes: return "holes";
        case design::feature::guide_lines: return "guide-lines";
        case design::feature::divider: return "divider";
        case design::feature::label: return "label";
        case design::feature::grid: return "grid";
    }
    // Reached only by a value outside the enumerators above.
    return "";
}

// Shortest round-trip and independent of the locale, unlike printf's %g.
void shortest(std::string& text, double v) { numbers::append_shortest(text, v); }

// Writes geometry only; colour, width and fill come from the enclosing group.
struct element_writer {
    svg_document& doc;

    void operator()(const design::circle& c) const {
        doc.text += "<circle";
        doc.attribute("cx", c.centre.X);
        doc.attribute("cy", c.centre.Y);
        doc.attribute("r", c.radius);
        doc.text += "/>\n";
    }
    void operator()(const design::line& l) const {
        doc.text += "<line";
        doc.attribute("x1", l.from.X);
        doc.attribute("y1", l.from.Y);
        doc.attribute("x2", l.to.X);
        doc.attribute("y2", l.to.Y);
        doc.text += "/>\n";
    }
    // The end points and the turn fix the arc: the large-arc flag picks the longer of the two
    // arcs through the end points, and the sweep flag the direction. Growing angles run from
    // +x towards +y, which with y down is SVG's positive direction, sweep 1.
    void operator()(const design::arc& a) const {
        // The signed turn decides both flags. Centre (10, 10), radius 5, from 0 to a quarter turn
        // gives M15 10A5 5 0 0 1 10 15: under half a circle, so large is 0, and growing, so sweep
        // is 1.
        const double turn = a.a2 - a.a1;
        doc.text += "<path d=\"M";
        doc.point(a.centre.X + a.radius * std::cos(a.a1), a.centre.Y + a.radius * std::sin(a.a1));
        doc.text += 'A';
        doc.point(a.radius, a.radius);
        doc.text += " 0 ";  // no rotation
        doc.text += std::abs(turn) > std::numbers::pi ? "1 " : "0 ";
        doc.text += turn > 0 ? "1 " : "0 ";
        doc.point(a.centre.X + a.radius * std::cos(a.a2), a.centre.Y + a.radius * std::sin(a.a2));
        doc.text += "\"/>\n";
    }
    void operator()(const design::rectangle& r) const {
        open_rect(r.corner, r.size);
        doc.text += "/>\n";
    }
    void operator()(const design::rounded_rectangle& r) const {
        open_rect(r.corner, r.size);
        doc.attribute("rx", r.radius);
        doc.attribute("ry", r.radius);
        doc.text += "/>\n";
    }
    // The walk sends labels to the sink's fill, but std::visit needs an overload for every
    // alternative.
    void operator()(const design::label&) const {}

    // Leaves the tag open, so that a caller can still add attributes such as rx and must write the
    // closing slash itself.
    void open_rect(design::fcoords corner, design::fcoords size) const {
        doc.text += "<rect";
        doc.attribute("x", corner.X);
        doc.attribute("y", corner.Y);
        doc.attribute("width", size.X);
        doc.attribute("height", size.Y);
    }
};

class svg_sink final : public drawing_sink {
public:
    explicit svg_sink(svg_document& doc) : doc_(doc) {}

    void begin_group(int group) override {
        // Undoes the walk's cast from feature to int. This sink therefore fits only the walk in
        // drawing order; the cut order's groups are operations and would get the wrong ids.
        const auto f = design::feature(group);
        doc_.text += "<g id=\"";
        doc_.text += group_id(f);
        // Glyph outlines are areas, so the label's group fills them and turns the stroke off,
        // which would otherwise thicken the letters.
        if (f == design::feature::label) {
            doc_.text += "\" fill=\"#000\" fill-rule=\"nonzero\" stroke=\"none\">\n";
            return;
        }
        doc_.text += "\" fill=\"none\" stroke=\"#000\"";
        // One user unit is one millimetre, so the design's line width goes in unscaled.
        doc_.attribute("stroke-width", design::line_width);
        doc_.text += " stroke-linecap=\"round\" stroke-linejoin=\"round\">\n";
    }
    void end_group(int) override { doc_.text += "</g>\n"; }
    void stroke(const design::shape& s) override { std::visit(element_writer{doc_}, s.geometry); }
    // Each inked glyph one path: its contours with their quadratics kept, or its runs.
    void fill(const text::sheet_label& l) override {
        // All of a glyph's contours go into one path, since the non-zero rule can leave a hole
        // open only when the outer and inner contours are filled together.
        for (const text::label_glyph& g : l.inked) {
            doc_.text += "<path d=\"";
            for (const geometry::quad_contour& c : g.contours) contour(c);
            for (const text::ink_run& r : g.runs) run(r);
            doc_.text += "\"/>\n";
        }
    }

private:
    // Appends one closed sub-path. A start at (0, 0), a straight segment to (4, 0) and a curve to
    // (0, 4) with control point (4, 4) give M0 0L4 0Q4 4 0 4Z.
    void contour(const geometry::quad_contour& c) {
        doc_.text += 'M';
        doc_.point(c.start.x, c.start.y);
        for (const geometry::quad_segment& s : c.segments) {
            if (s.curved) {
                doc_.text += 'Q';
                doc_.point(s.control.x, s.control.y);
                doc_.text += ' ';
            } else {
                doc_.text += 'L';
            }
            doc_.point(s.to.x, s.to.y);
        }
        doc_.text += 'Z';
    }
    // Traces the run's rectangle from its top left corner, with Z as the left edge: left 1, top 2,
    // right 5 and bottom 3 give M1 2H5V3H1Z.
    void run(const text::ink_run& r) {
        doc_.text += 'M';
        doc_.point(r.left, r.top);
        doc_.text += 'H';
        doc_.number(r.right);
        doc_.text += 'V';
        doc_.number(r.bottom);
        doc_.text += 'H';
        doc_.number(r.left);
        doc_.text += 'Z';
    }

    svg_document& doc_;
};

}  // namespace

std::string svg_sheet(const drawing& d, const std::string& description) {
    // The label's text doubles as the document's title; a null pointer, for a drawing without a
    // label, gives an empty title, which the document leaves out.
    const design::label* l = design::label_of(d.shapes);
    svg_document doc(shortest, d.paper, l ? l->text : "", description);
    svg_sink sink(doc);
    walk(d, sink);
    return std::move(doc).end();
}

}  // namespace backends
