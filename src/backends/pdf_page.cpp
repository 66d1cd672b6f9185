#include "backends/pdf_page.hpp"

#include <optional>

#include "backends/vector_shapes.hpp"
#include "numbers/decimal.hpp"
#include "pdf/vector_pdf_writer.hpp"

namespace backends {

namespace {

class content {
public:
    std::string text;

    void number(double v) { numbers::append_millimetres(text, v); }
    void point(geometry::point p) { append_point(text, p); }
    void sub_path(const geometry::cubic_subpath& s) {
        point(s.start);
        text += " m\n";
        for (const geometry::cubic_segment& c : s.segments) {
            if (c.curved) {
                point(c.c1);
                text += ' ';
                point(c.c2);
                text += ' ';
            }
            point(c.to);
            text += c.curved ? " c\n" : " l\n";
        }
        if (s.closed) text += "h\n";
    }
};

void draw(content& page, const design::shape& s, const drawing& d) {
    if (const design::label* l = std::get_if<design::label>(&s.geometry)) {
        for (const glyph_outline& glyph : label_outlines(d.glyphs_of(*l))) {
            for (const geometry::cubic_subpath& sub : glyph) page.sub_path(sub);
            page.text += "f\n";
        }
        return;
    }
    for (const geometry::cubic_subpath& sub : geometry::cubics_of(path_of(s.geometry))) page.sub_path(sub);
    page.text += "S\n";
}

std::string fixed(double v, int decimals) {
    std::string text;
    numbers::append_fixed(text, v, decimals);
    return text;
}

}  // namespace

const std::vector<std::string>& pdf_group_names() {
    static const std::vector<std::string> names = {"Outline", "Stitching holes", "Guide lines",
                                                   "Divider", "Label",           "Reference grid"};
    return names;
}

std::string pdf_page_content(const drawing& d) {
    content page;
    // The scale to ten digits (a 30 nm error across the page), and the page height as the
    // MediaBox states it, so that y = 0 is the page's top edge.
    const std::string k = fixed(points_per_mm, 10);
    page.text = k + " 0 0 -" + k + " 0 " + fixed(d.paper.size.Y * points_per_mm, 4) + " cm\n";
    page.number(design::line_width);
    page.text += " w 1 J 1 j 0 G 0 g\n";
    std::optional<design::feature> group;
    for (const design::shape& s : d.shapes) {
        if (s.feature != group) {
            if (group) page.text += "EMC\n";
            page.text += "/OC " + pdf::group_tag(int(s.feature)) + " BDC\n";
            group = s.feature;
        }
        draw(page, s, d);
    }
    if (group) page.text += "EMC\n";
    return std::move(page.text);
}

}  // namespace backends
