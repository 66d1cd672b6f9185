#include "backends/svg_sheet.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string_view>

#include "numbers/decimal.hpp"

namespace backends {

namespace {

using design::label_grid;

const char* group_id(design::feature f) {
    switch (f) {
        case design::feature::outline: return "outline";
        case design::feature::holes: return "holes";
        case design::feature::guide_lines: return "guide-lines";
        case design::feature::divider: return "divider";
        case design::feature::label: return "label";
        case design::feature::grid: return "grid";
    }
    return "";
}

class document {
public:
    std::string text;

    // Shortest round-trip and independent of the locale, unlike printf's %g.
    void number(double v) { numbers::append_shortest(text, v); }
    void attribute(const char* name, double v) {
        text += ' ';
        text += name;
        text += "=\"";
        number(v);
        text += '"';
    }
    void point(double x, double y) {
        number(x);
        text += ' ';
        number(y);
    }
    // A point of the label's layout, from steps of the label grid to millimetres.
    void pixel_point(geometry::point p) { point(p.x / label_grid, p.y / label_grid); }
    void escaped(std::string_view s) {
        for (char c : s) {
            switch (c) {
                case '<': text += "&lt;"; break;
                case '>': text += "&gt;"; break;
                case '&': text += "&amp;"; break;
                default: text += c;
            }
        }
    }
};

struct element_writer {
    document& doc;
    const drawing& d;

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
    void operator()(const design::label& l) const {
        const text::laid_out_text& label = d.glyphs_of(l);
        for (const text::placed_glyph& g : label.glyphs) glyph(g);
        for (const text::placed_cell& c : label.cells) cell(c);
    }

    void open_rect(design::fcoords corner, design::fcoords size) const {
        doc.text += "<rect";
        doc.attribute("x", corner.X);
        doc.attribute("y", corner.Y);
        doc.attribute("width", size.X);
        doc.attribute("height", size.Y);
    }
    void glyph(const text::placed_glyph& g) const {
        if (g.contours.empty()) return;
        doc.text += "<path d=\"";
        for (const geometry::quad_contour& c : g.contours) {
            doc.text += 'M';
            doc.pixel_point(c.start);
            for (const geometry::quad_segment& s : c.segments) {
                if (s.curved) {
                    doc.text += 'Q';
                    doc.pixel_point(s.control);
                    doc.text += ' ';
                } else {
                    doc.text += 'L';
                }
                doc.pixel_point(s.to);
            }
            doc.text += 'Z';
        }
        doc.text += "\"/>\n";
    }
    // One closed rectangle per run of set pixels in a row, all in one path so that no seam
    // shows where the runs of neighbouring rows meet.
    void cell(const text::placed_cell& c) const {
        namespace bf = text::bitmap_face;
        auto set = [&c](int row, int col) { return bf::is_set(*c.cell, row, col); };
        auto blank = [](uint8_t bits) { return (bits & 0x3f) == 0; };
        if (std::all_of(c.cell->begin(), c.cell->end(), blank)) return;
        doc.text += "<path d=\"";
        for (int row = 0; row < bf::cell_height; ++row) {
            for (int col = 0; col < bf::cell_width; ++col) {
                if (!set(row, col)) continue;
                int end = col + 1;
                while (set(row, end)) ++end;
                pixel_run(c.left + col, c.left + end, c.top + row);
                col = end;
            }
        }
        doc.text += "\"/>\n";
    }
    // Steps x0 to x1 - 1 of row y of the label grid.
    void pixel_run(int64_t x0, int64_t x1, int64_t y) const {
        doc.text += 'M';
        doc.point(double(x0) / label_grid, double(y) / label_grid);
        doc.text += 'H';
        doc.number(double(x1) / label_grid);
        doc.text += 'V';
        doc.number(double(y + 1) / label_grid);
        doc.text += 'H';
        doc.number(double(x0) / label_grid);
        doc.text += 'Z';
    }
};

void open_group(document& doc, design::feature f) {
    doc.text += "<g id=\"";
    doc.text += group_id(f);
    if (f == design::feature::label) {
        doc.text += "\" fill=\"#000\" fill-rule=\"nonzero\" stroke=\"none\">\n";
        return;
    }
    doc.text += "\" fill=\"none\" stroke=\"#000\"";
    doc.attribute("stroke-width", design::line_width);
    doc.text += " stroke-linecap=\"round\" stroke-linejoin=\"round\">\n";
}

void title(document& doc, const std::vector<design::shape>& shapes) {
    if (const design::label* l = design::label_of(shapes)) {
        doc.text += "<title>";
        doc.escaped(l->text);
        doc.text += "</title>\n";
    }
}

}  // namespace

std::string svg_sheet(const drawing& d, const std::string& description) {
    const design::paper& paper = d.paper;
    document doc;
    doc.text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"";
    doc.text += " width=\"";
    doc.number(paper.size.X);
    doc.text += "mm\" height=\"";
    doc.number(paper.size.Y);
    doc.text += "mm\" viewBox=\"0 0 ";
    doc.point(paper.size.X, paper.size.Y);
    doc.text += "\">\n";
    title(doc, d.shapes);
    if (!description.empty()) {
        doc.text += "<desc>";
        doc.escaped(description);
        doc.text += "</desc>\n";
    }
    std::optional<design::feature> group;
    for (const design::shape& s : d.shapes) {
        if (s.feature != group) {
            if (group) doc.text += "</g>\n";
            open_group(doc, s.feature);
            group = s.feature;
        }
        std::visit(element_writer{doc, d}, s.geometry);
    }
    if (group) doc.text += "</g>\n";
    doc.text += "</svg>\n";
    return std::move(doc.text);
}

}  // namespace backends
