/*
 * Writes a drawing as the operators of a PDF content stream. The page's transformation and pen are
 * set first, then a sink appends each shape's path and paint operator to the same string as the
 * drawing is walked, bracketed by marked-content operators for its group.
 */
#include "backends/pdf_page.hpp"

#include "backends/vector_shapes.hpp"
#include "backends/walk.hpp"
#include "numbers/decimal.hpp"
#include "pdf/vector_pdf_writer.hpp"

namespace backends {

namespace {

class pdf_sink final : public drawing_sink {
public:
    explicit pdf_sink(std::string& text) : text_(text) {}

    void begin_group(int group) override { text_ += "/OC " + pdf::group_tag(group) + " BDC\n"; }
    // Closes the BDC of begin_group; the two must stay paired for the content stream to be valid.
    void end_group(int) override { text_ += "EMC\n"; }
    void stroke(const design::shape& s) override {
        for (const geometry::cubic_subpath& sub : geometry::cubics_of(path_of(s.geometry))) {
            append_subpath(text_, sub, pdf_path_syntax);
        }
        text_ += "S\n";
    }
    void fill(const text::sheet_label& l) override {
        for (const text::label_glyph& g : l.inked) {
            for (const geometry::cubic_subpath& sub : g.outline) append_subpath(text_, sub, pdf_path_syntax);
            // Painted once after all the glyph's contours, since filling them singly would ink
            // over its holes.
            text_ += "f\n";
        }
    }

private:
    std::string& text_;
};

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
    // The scale to ten digits (a 30 nm error across the page), and the page height as the
    // MediaBox states it, so that y = 0 is the page's top edge.
    const std::string k = fixed(points_per_mm, 10);
    // Maps y to H - k * y: on a page 297 mm high, H is 841.8898, so y = 0 lands there and y = 297
    // at 0.
    std::string text = k + " 0 0 -" + k + " 0 " + fixed(d.paper.size.Y * points_per_mm, 4) + " cm\n";
    // The width follows the cm operator, so it is read in millimetres like the coordinates.
    numbers::append_millimetres(text, design::line_width);
    text += " w 1 J 1 j 0 G 0 g\n";
    pdf_sink sink(text);
    walk(d, sink);
    return text;
}

}  // namespace backends
