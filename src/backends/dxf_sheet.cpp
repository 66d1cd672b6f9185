#include "backends/dxf_sheet.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <string_view>

#include "backends/vector_shapes.hpp"
#include "backends/walk.hpp"
#include "geometry/cubic_flatten.hpp"
#include "numbers/decimal.hpp"

namespace backends {

namespace {

constexpr double pi = std::numbers::pi;

bool coincide(geometry::point a, geometry::point b) {
    return std::abs(a.x - b.x) <= geometry::same_point && std::abs(a.y - b.y) <= geometry::same_point;
}

// Degrees in [0, 360).
double degrees(double radians) {
    double d = std::fmod(radians * 180 / pi, 360.0);
    return d < 0 ? d + 360 : d;
}

class document {
public:
    explicit document(double page_height) : height_(page_height) {}

    std::string text;

    // Group codes right-aligned in three columns, as AutoCAD writes them.
    void tag(int code, std::string_view value) {
        code_line(code);
        text += value;
        text += '\n';
    }
    void tag(int code, int value) {
        char buf[16];
        const char* end = std::to_chars(buf, buf + sizeof buf, value).ptr;
        code_line(code);
        text.append(buf, size_t(end - buf));
        text += '\n';
    }
    // Fixed notation with a decimal point, which every reader takes as a real.
    void real(int code, double v) {
        code_line(code);
        const size_t start = text.size();
        numbers::append_shortest_fixed(text, v + 0.0);
        if (text.find('.', start) == std::string::npos) text += ".0";
        text += '\n';
    }
    // A page point (millimetres, y down) as a DXF point, y up from the page's bottom.
    void point(int code, geometry::point p) {
        real(code, p.x);
        real(code + 10, height_ - p.y);
    }

    void entity(const char* type, operation op) {
        tag(0, type);
        tag(8, style_of(op).dxf_layer);
        tag(62, style_of(op).dxf_colour);
    }
    void line(operation op, geometry::point from, geometry::point to) {
        entity("LINE", op);
        point(10, from);
        point(11, to);
    }
    // A page angle t (from +x towards +y, y down) is the angle -t with y up, so the page's
    // sweep turns the other way; the DXF arc runs counter-clockwise from whichever end
    // that makes its start.
    void arc(operation op, const geometry::arc& a) {
        const double sweep = a.a2 - a.a1;
        if (std::abs(sweep) >= 2 * pi) {
            entity("CIRCLE", op);
            point(10, a.c);
            real(40, a.r);
            return;
        }
        entity("ARC", op);
        point(10, a.c);
        real(40, a.r);
        real(50, degrees(sweep < 0 ? -a.a1 : -a.a2));
        real(51, degrees(sweep < 0 ? -a.a2 : -a.a1));
    }
    void polyline(operation op, const std::vector<geometry::point>& points) {
        entity("POLYLINE", op);
        tag(66, 1);  // vertices follow
        point(10, {0, height_});
        tag(70, 1);  // closed
        for (geometry::point p : points) {
            tag(0, "VERTEX");
            tag(8, style_of(op).dxf_layer);
            point(10, p);
        }
        tag(0, "SEQEND");
        tag(8, style_of(op).dxf_layer);
    }

private:
    void code_line(int code) {
        char buf[16] = "   ";
        char* end = std::to_chars(buf + 3, buf + sizeof buf, code).ptr;
        const size_t width = std::max<size_t>(3, size_t(end - (buf + 3)));
        text.append(end - width, width);
        text += '\n';
    }

    double height_;
};

// Each straight segment a LINE and each arc an ARC or CIRCLE, joined as the path joins them.
void stroked(document& doc, operation op, const geometry::path& p) {
    for (const geometry::path::sub_path& sub : p.sub_paths()) {
        geometry::point at = sub.start;
        for (const geometry::path::segment& s : sub.segments) {
            if (const geometry::point* to = std::get_if<geometry::point>(&s)) {
                doc.line(op, at, *to);
                at = *to;
                continue;
            }
            const geometry::arc& a = std::get<geometry::arc>(s);
            if (!coincide(at, a.start())) doc.line(op, at, a.start());
            doc.arc(op, a);
            at = {a.c.x + a.r * std::cos(a.a2), a.c.y + a.r * std::sin(a.a2)};
        }
        if (sub.closed && !coincide(at, sub.start)) doc.line(op, at, sub.start);
    }
}

void header(document& doc, const std::vector<design::shape>& shapes, const std::string& made_for) {
    const design::label* l = design::label_of(shapes);
    doc.tag(999, "stencil-sheets" + (l ? ", " + l->text : std::string()) + ": " + made_for);
    doc.tag(0, "SECTION");
    doc.tag(2, "HEADER");
    doc.tag(9, "$ACADVER");
    doc.tag(1, "AC1009");
    doc.tag(9, "$INSUNITS");
    doc.tag(70, 4);
    doc.tag(9, "$MEASUREMENT");
    doc.tag(70, 1);
    doc.tag(0, "ENDSEC");
}

void tables(document& doc) {
    doc.tag(0, "SECTION");
    doc.tag(2, "TABLES");
    doc.tag(0, "TABLE");
    doc.tag(2, "LTYPE");
    doc.tag(70, 1);
    doc.tag(0, "LTYPE");
    doc.tag(2, "CONTINUOUS");
    doc.tag(70, 0);
    doc.tag(3, "Solid line");
    doc.tag(72, 65);  // alignment 'A', the only one
    doc.tag(73, 0);   // no dashes
    doc.real(40, 0);
    doc.tag(0, "ENDTAB");
    doc.tag(0, "TABLE");
    doc.tag(2, "LAYER");
    doc.tag(70, 3);
    for (operation op : {operation::cut, operation::score, operation::engrave}) {
        doc.tag(0, "LAYER");
        doc.tag(2, style_of(op).dxf_layer);
        doc.tag(70, 0);
        doc.tag(62, style_of(op).dxf_colour);
        doc.tag(6, "CONTINUOUS");
    }
    doc.tag(0, "ENDTAB");
    doc.tag(0, "ENDSEC");
}

// Each shape on its operation's layer, each label's contours in engraving order.
class dxf_sink final : public drawing_sink {
public:
    explicit dxf_sink(document& doc) : doc_(doc) {}

    void begin_group(int group) override { operation_ = operation(group); }
    void stroke(const design::shape& s) override { stroked(doc_, operation_, path_of(s.geometry)); }
    void fill(const text::sheet_label& l) override {
        for (const geometry::cubic_subpath& contour : engraving_order(l.inked)) {
            doc_.polyline(operation_, geometry::flattened(contour, glyph_tolerance));
        }
    }

private:
    document& doc_;
    operation operation_ = operation::cut;
};

}  // namespace

std::string dxf_sheet(const drawing& d, const std::vector<cut_step>& steps, const std::string& made_for) {
    document doc(d.paper.size.Y);
    header(doc, d.shapes, made_for);
    tables(doc);
    doc.tag(0, "SECTION");
    doc.tag(2, "ENTITIES");
    dxf_sink sink(doc);
    walk(d, steps, sink);
    doc.tag(0, "ENDSEC");
    doc.tag(0, "EOF");
    return std::move(doc.text);
}

}  // namespace backends
