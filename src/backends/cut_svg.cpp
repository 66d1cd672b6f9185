#include "backends/cut_svg.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

#include "backends/cut_operations.hpp"
#include "backends/vector_shapes.hpp"

namespace backends {

namespace {

class document {
public:
    std::string text;

    // At most 4 decimals, trailing zeros and a negative zero dropped; independent of the
    // locale, unlike printf. Whole ten-thousandths in an integer are quicker to write than
    // to_chars's exact decimal expansion, which serves where they do not fit.
    void number(double v) {
        const double units = std::nearbyint(v * 1e4);
        if (!(std::abs(units) < 1e15)) return exact_number(v);
        const int64_t n = int64_t(units);
        const uint64_t magnitude = uint64_t(n < 0 ? -n : n);
        char buf[32], *end = buf;
        if (n < 0) *end++ = '-';
        end = std::to_chars(end, buf + sizeof buf, magnitude / 10000).ptr;
        if (uint64_t fraction = magnitude % 10000) {
            *end++ = '.';
            for (uint64_t unit = 1000; fraction != 0; unit /= 10) {
                *end++ = char('0' + fraction / unit);
                fraction %= unit;
            }
        }
        text.append(buf, end);
    }
    void exact_number(double v) {
        char buf[400];
        char* end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 4).ptr;
        while (end[-1] == '0') --end;
        if (end[-1] == '.') --end;
        std::string_view s(buf, size_t(end - buf));
        text += s == "-0" ? "0" : s;
    }
    void point(geometry::point p) {
        number(p.x);
        text += ' ';
        number(p.y);
    }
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

void engraved(document& doc, operation op, const design::label& l, const text::truetype_face* face) {
    for (const glyph_outline& g : label_outlines(l, face)) {
        doc.text += "<path d=\"";
        for (const geometry::cubic_subpath& contour : g) doc.subpath(contour);
        doc.text += "\" fill=\"";
        doc.text += style_of(op).rgb;
        doc.text += "\" stroke=\"none\"/>\n";
    }
}

}  // namespace

std::string cut_svg(const std::vector<design::shape>& shapes, const text::truetype_face* face,
                    const design::parameters& p) {
    document doc;
    doc.text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"";
    doc.number(p.paper.size.X);
    doc.text += "mm\" height=\"";
    doc.number(p.paper.size.Y);
    doc.text += "mm\" viewBox=\"0 0 ";
    doc.point({p.paper.size.X, p.paper.size.Y});
    doc.text += "\">\n";
    std::optional<operation> group;
    for (const cut_step& step : cut_order(shapes)) {
        if (step.operation != group) {
            if (group) doc.text += "</g>\n";
            doc.text += "<g id=\"";
            doc.text += style_of(step.operation).id;
            doc.text += "\">\n";
            group = step.operation;
        }
        if (const design::label* l = std::get_if<design::label>(&step.shape->geometry)) {
            engraved(doc, step.operation, *l, face);
        } else {
            stroked(doc, step.operation, step.shape->geometry);
        }
    }
    if (group) doc.text += "</g>\n";
    doc.text += "</svg>\n";
    return std::move(doc.text);
}

}  // namespace backends
