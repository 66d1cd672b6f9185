// The SVG drawings: each layer's SVG read back by an independent XML parser against its shapes,
// its arcs against SVG's own arc geometry, and its label against the layout and the built-in
// cells. (Written, checked by xmllint and rendered by librsvg: outputs_test.cpp.)
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <set>
#include <sstream>

#include "backends/svg_sheet.hpp"
#include "laid_out.hpp"
#include "svg_check.hpp"
#include "text/layout.hpp"
#include "text/truetype_face.hpp"

namespace {

using namespace design;
using svg_check::element;
constexpr double pi = std::numbers::pi;

const std::string iosevka = std::string(SOURCE_DIR) + "/assets/iosevka-heavy.ttf";

// A failed load is reported here but still returns the null face, so the caller has to assert on
// it before use.
std::unique_ptr<text::truetype_face> label_face() {
    text::loaded_face f = text::load_font_face(iosevka, label_em * label_grid);
    EXPECT_TRUE(f.face) << f.status.message();
    return std::move(f.face);
}

// The SVG drawing of these shapes, the label in the font ("": the built-in face).
std::string svg_of(const std::vector<shape>& shapes, const std::string& font = "") {
    return backends::svg_sheet(test_support::laid_out(shapes, font).drawing());
}

element parsed(const std::string& document) {
    std::string error;
    std::optional<element> root = svg_check::parse(document, error);
    EXPECT_TRUE(root) << error;
    // After a failed parse the test goes on with an empty element, whose missing name, attributes
    // and children make the later checks fail instead of dereferencing nothing.
    return root.value_or(element{});
}

std::set<std::string> attribute_names(const element& e) {
    std::set<std::string> names;
    for (const auto& a : e.attributes) names.insert(a.first);
    return names;
}

// Looks at the root's direct children only. The pointer leads into `root`, which has to outlive
// it; null means that there is no such group.
const element* group(const element& root, const std::string& id) {
    for (const element& g : root.children) {
        if (g.name == "g" && g.attribute("id") == id) return &g;
    }
    return nullptr;
}




// An elliptical arc command read as SVG's implementation notes convert it back to a centre
// and angles (rx = ry, no rotation): the flags alone decide which of the two circles through
// the end points is meant, and which way round.
struct centre_arc {
    // Angles are in radians. The sweep is signed, positive when the angle grows from start to end,
    // and may exceed half a turn either way.
    double cx, cy, start_angle, sweep;
};

// The centre lies on the perpendicular through the chord's midpoint. For the divider's left corner
// the arc runs from (14, 22) to (10, 26) with radius 4: hx = 2, hy = -2, half_chord2 = 8, and k =
// -1 since both flags are clear. That gives the centre (2 + 12, 2 + 24) = (14, 26). The end points
// must differ, or the division is by zero.
centre_arc centre_of(double x1, double y1, double r, bool large, bool sweep, double x2, double y2) {
    double hx = (x1 - x2) / 2, hy = (y1 - y2) / 2;
    double half_chord2 = hx * hx + hy * hy;
    // The clamp covers an arc of about half a circle, where rounding can make half the chord
    // slightly longer than the radius and the root would be NaN.
    double k = std::sqrt(std::max(0.0, (r * r - half_chord2) / half_chord2)) * (large == sweep ? -1 : 1);
    double cx = k * hy + (x1 + x2) / 2, cy = -k * hx + (y1 + y2) / 2;
    double ux = (x1 - cx) / r, uy = (y1 - cy) / r, vx = (x2 - cx) / r, vy = (y2 - cy) / r;
    double turn = std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
    // atan2 yields the shorter way round, and the sweep flag decides whether that is the one
    // meant. Three quarters forwards comes out as -pi/2 and becomes 3 pi/2 here.
    if (sweep && turn < 0) turn += 2 * pi;
    if (!sweep && turn > 0) turn -= 2 * pi;
    return {cx, cy, std::atan2(uy, ux), turn};
}

// Folds the difference to within half a turn of zero, so that 5 pi and pi count as the same
// direction.
double angle_difference(double a, double b) { return std::remainder(a - b, 2 * pi); }

// The element is "M start A r r 0 large sweep end" drawing exactly this arc.
void expect_true_arc(const element& e, const arc& a) {
    // A failed ASSERT leaves only this function; the calling test carries on with its next
    // element.
    ASSERT_EQ(e.name, "path");
    EXPECT_EQ(attribute_names(e), std::set<std::string>{"d"});
    auto commands = svg_check::parse_path(e.attribute("d").value_or(""));
    ASSERT_TRUE(commands);
    ASSERT_EQ(commands->size(), 2u);
    const auto& m = (*commands)[0].numbers;
    const auto& arc_numbers = (*commands)[1].numbers;
    ASSERT_EQ((*commands)[0].letter, 'M');
    ASSERT_EQ((*commands)[1].letter, 'A');
    ASSERT_EQ(m.size(), 2u);
    ASSERT_EQ(arc_numbers.size(), 7u);
    // The radius has to survive the trip through text exactly. The end points went through cos and
    // sin, so they get a tiny tolerance.
    EXPECT_EQ(arc_numbers[0], a.radius);
    EXPECT_EQ(arc_numbers[1], a.radius);
    EXPECT_EQ(arc_numbers[2], 0);
    // Checked before the flags are turned into booleans below, where any value other than 1 would
    // pass for a clear flag.
    ASSERT_TRUE(arc_numbers[3] == 0 || arc_numbers[3] == 1);
    ASSERT_TRUE(arc_numbers[4] == 0 || arc_numbers[4] == 1);
    EXPECT_NEAR(m[0], a.centre.X + a.radius * std::cos(a.a1), 1e-12);
    EXPECT_NEAR(m[1], a.centre.Y + a.radius * std::sin(a.a1), 1e-12);
    EXPECT_NEAR(arc_numbers[5], a.centre.X + a.radius * std::cos(a.a2), 1e-12);
    EXPECT_NEAR(arc_numbers[6], a.centre.Y + a.radius * std::sin(a.a2), 1e-12);
    // Matching end points do not prove the arc, since four arcs of this radius join them. Only the
    // centre and sweep recovered from the flags tell these apart.
    centre_arc c = centre_of(m[0], m[1], arc_numbers[0], arc_numbers[3] == 1, arc_numbers[4] == 1, arc_numbers[5],
                             arc_numbers[6]);
    EXPECT_NEAR(c.cx, a.centre.X, 1e-9);
    EXPECT_NEAR(c.cy, a.centre.Y, 1e-9);
    EXPECT_NEAR(angle_difference(c.start_angle, a.a1), 0, 1e-9);
    // Compared without folding: a wrong flag can change the sweep by a whole turn, which
    // angle_difference would hide.
    EXPECT_NEAR(c.sweep, a.a2 - a.a1, 1e-9);
}

// The element is the shape, with the design's own numbers and nothing else on it: the
// stroke comes from its group.
struct expect_element {
    // Held by reference, so the element has to outlive the visitor.
    const element& e;

    void numbers(const std::vector<std::string>& names, const std::vector<double>& values) const {
        // Comparing the full set of names also catches an extra attribute, such as a stroke set on
        // the element itself.
        EXPECT_EQ(attribute_names(e), std::set<std::string>(names.begin(), names.end()));
        // Names and values pair up by index. The comparison is exact, so the text must read back
        // as the very same double, and a missing or malformed number equals no value.
        for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(e.number(names[i]), values[i]) << names[i];
    }
    void operator()(const circle& c) const {
        EXPECT_EQ(e.name, "circle");
        numbers({"cx", "cy", "r"}, {c.centre.X, c.centre.Y, c.radius});
    }
    void operator()(const line& l) const {
        EXPECT_EQ(e.name, "line");
        numbers({"x1", "y1", "x2", "y2"}, {l.from.X, l.from.Y, l.to.X, l.to.Y});
    }
    void operator()(const arc& a) const { expect_true_arc(e, a); }
    void operator()(const rectangle& r) const {
        EXPECT_EQ(e.name, "rect");
        numbers({"x", "y", "width", "height"}, {r.corner.X, r.corner.Y, r.size.X, r.size.Y});
    }
    void operator()(const rounded_rectangle& r) const {
        EXPECT_EQ(e.name, "rect");
        numbers({"x", "y", "width", "height", "rx", "ry"},
                {r.corner.X, r.corner.Y, r.size.X, r.size.Y, r.radius, r.radius});
    }
    // std::visit needs an overload for every alternative of the geometry. The layer test skips
    // labels before visiting, so reaching this one is a failure.
    void operator()(const label&) const { ADD_FAILURE() << "the label has no element of its own"; }
};

const char* id_of(feature f) {
    // Indexed by the enumerator's value: the order here has to follow that of `feature`, and a new
    // feature needs an entry or the lookup runs past the end.
    const char* ids[] = {"outline", "holes", "guide-lines", "divider", "label", "grid"};
    return ids[int(f)];
}

// The reader these tests rely on refuses what an XML parser refuses.
TEST(svg_check, refuses_documents_that_are_not_well_formed) {
    // Each string breaks a rule of its own. &nbsp; is refused because XML predefines only lt, gt,
    // amp, quot and apos; that name comes from HTML.
    const char* refused[] = {
        "",
        "<svg><g></svg>",
        "<svg/><svg/>",
        "<svg a=\"1\" a=\"2\"/>",
        "<svg a=1/>",
        "<svg a=\"1\"b=\"2\"/>",
        "<svg a=\"<\"/>",
        "<svg>&nbsp;</svg>",
        "<svg>a & b</svg>",
        "<svg><!-- a -- b --></svg>",
    };
    for (const char* document : refused) {
        std::string error;
        EXPECT_FALSE(svg_check::parse(document, error)) << document;
        // The message is checked too, since a refusal without one would leave a failing test
        // unexplained.
        EXPECT_NE(error, "") << document;
    }
    std::string error;
    // The accepted counterpart, so that a reader refusing everything cannot pass: a declaration, a
    // comment, single quotes, references in both places and a trailing newline.
    auto root = svg_check::parse("<?xml version=\"1.0\"?>\n<!-- c -->\n<svg a='1 &amp; 2'><t>x &lt; y</t></svg>\n", error);
    ASSERT_TRUE(root) << error;
    EXPECT_EQ(root->attribute("a"), "1 & 2");
    EXPECT_EQ(root->children.at(0).text, "x < y");
}

class svg_document : public testing::TestWithParam<int> {};

// Checks the document from the outside in: the root's page setup, each group's attributes, then
// each shape against its element, and last the counts and the element names in use.
TEST_P(svg_document, holds_one_element_per_shape_in_drawing_order_grouped_by_feature) {
    const int layer = GetParam();
    const std::vector<shape> shapes = sheet_shapes(layer);
    const std::string document = svg_of(shapes, iosevka);
    EXPECT_LT(document.size(), 40u * 1024);
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(document.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", 0), 0u);
    const element root = parsed(document);

    EXPECT_EQ(root.name, "svg");
    EXPECT_EQ(root.attribute("xmlns"), "http://www.w3.org/2000/svg");
    EXPECT_EQ(root.attribute("width"), "210mm");
    EXPECT_EQ(root.attribute("height"), "297mm");
    // With the page 210 mm by 297 mm, this view box makes one user unit one millimetre, so the
    // design's numbers can stand in the file unscaled.
    EXPECT_EQ(root.attribute("viewBox"), "0 0 210 297");
    ASSERT_FALSE(root.children.empty());
    EXPECT_EQ(root.children[0].name, "title");
    EXPECT_EQ(root.children[0].text, "Layer " + std::to_string(layer));

    std::vector<std::string> ids;
    // Starts at 1 because child 0 is the title, checked above.
    for (size_t i = 1; i < root.children.size(); ++i) {
        const element& g = root.children[i];
        EXPECT_EQ(g.name, "g");
        ids.push_back(g.attribute("id").value_or("?"));
        if (ids.back() == "label") {
            // The label is drawn as filled outlines, so its group sets the fill and turns the
            // stroke off, the reverse of the other groups.
            EXPECT_EQ(attribute_names(g), (std::set<std::string>{"id", "fill", "fill-rule", "stroke"}));
            EXPECT_EQ(g.attribute("fill"), "#000");
            EXPECT_EQ(g.attribute("fill-rule"), "nonzero");
            EXPECT_EQ(g.attribute("stroke"), "none");
            continue;
        }
        EXPECT_EQ(g.attribute("fill"), "none");
        EXPECT_EQ(g.attribute("stroke"), "#000");
        EXPECT_EQ(g.number("stroke-width"), 0.25);
        EXPECT_EQ(g.attribute("stroke-linecap"), "round");
        EXPECT_EQ(g.attribute("stroke-linejoin"), "round");
    }
    std::vector<std::string> expected_ids = {"outline", "holes", "guide-lines", "divider", "label", "grid"};
    // Layers 0 and 1 have no divider, which is entry 3 of the list.
    if (layer < 2) expected_ids.erase(expected_ids.begin() + 3);
    EXPECT_EQ(ids, expected_ids);

    // Pair the shapes, in order, with the groups' elements, in order.
    std::vector<std::pair<std::string, const element*>> elements;
    // The title has no child elements, so it adds nothing to the list.
    for (const element& g : root.children) {
        for (const element& e : g.children) elements.emplace_back(g.attribute("id").value_or(""), &e);
    }
    // `next` walks the elements while the loop walks the shapes. It moves by one for each shape
    // except the label, whose glyph paths are passed over as one run.
    size_t next = 0;
    for (const shape& s : shapes) {
        if (std::holds_alternative<label>(s.geometry)) {
            while (next < elements.size() && elements[next].first == "label") ++next;
            continue;
        }
        // Fewer elements than shapes must stop the test here, before the index runs past the end.
        ASSERT_LT(next, elements.size());
        SCOPED_TRACE("element " + std::to_string(next));
        EXPECT_EQ(elements[next].first, id_of(s.feature));
        std::visit(expect_element{*elements[next].second}, s.geometry);
        ++next;
    }
    // Equality means that no element is left without a shape.
    EXPECT_EQ(next, elements.size());

    // A missing group counts as 0, which is what layers 0 and 1 expect of the divider.
    auto count = [&root](const std::string& id) { return group(root, id) ? group(root, id)->children.size() : 0; };
    EXPECT_EQ(count("holes"), layer == 0 ? 76u : 108u);
    EXPECT_EQ(count("grid"), 200u);
    EXPECT_EQ(count("guide-lines"), layer == 0 ? 3u : 7u);
    EXPECT_EQ(count("divider"), layer < 2 ? 0u : 7u);
    EXPECT_EQ(count("label"), 6u);  // "Layer N": the space has no outline
    // The list has no "text", so the label cannot depend on a font installed where the drawing is
    // viewed. The root is not among its own descendants, hence no "svg" either.
    for (const element* e : svg_check::descendants(root)) {
        EXPECT_TRUE(std::set<std::string>({"title", "g", "circle", "line", "rect", "path"}).count(e->name)) << e->name;
    }
    // Shortest round-trip: the bottom row's level and the grid's top as written in the design.
    EXPECT_NE(document.find("cy=\"78.48\""), std::string::npos);
    EXPECT_NE(document.find("y=\"108.98\""), std::string::npos);
}

// The end of the range is exclusive: layers 0 to 4.
INSTANTIATE_TEST_SUITE_P(layers, svg_document, testing::Range(0, 5));

// Arcs of every kind of turn: forwards and backwards, under and over half a circle.
TEST(svg_arc, flags_and_end_points_draw_the_arc_from_a1_to_a2) {
    // Chosen so that the flags matter. The arc sweeping -1.1 pi has a shorter way round of 0.9 pi,
    // which centre_of must turn back by a whole turn. The one starting at 5 pi reads back as a
    // direction of pi, so its start can only be compared modulo a whole turn.
    const arc arcs[] = {
        {{14, 26}, 4, 3 * pi / 2, pi},      // the divider's left corner: a quarter backwards
        {{193.5, 26}, 4, -pi / 2, 0},       // its right corner: a quarter forwards
        {{50, 50}, 2, 0, 3 * pi / 2},       // three quarters forwards
        {{50, 50}, 2, pi / 2, -pi},         // three quarters backwards
        {{50, 50}, 2, 1, 1 + 0.9 * pi},     // just under half forwards
        {{50, 50}, 2, -2, -2 - 1.1 * pi},   // just over half backwards
        {{50, 50}, 3, 5 * pi, 5 * pi + 0.2} // angles past a whole turn
    };
    std::vector<shape> shapes;
    // Filed under the divider so that they all land, in this order, in one group that can be
    // looked up by id.
    for (const arc& a : arcs) shapes.push_back({feature::divider, a});
    const element root = parsed(svg_of(shapes));
    const element* g = group(root, "divider");
    ASSERT_TRUE(g);
    // Asserted because the loop below indexes the children by arc.
    ASSERT_EQ(g->children.size(), std::size(arcs));
    for (size_t i = 0; i < std::size(arcs); ++i) {
        SCOPED_TRACE("arc " + std::to_string(i));
        expect_true_arc(g->children[i], arcs[i]);
    }
}

// Each inked glyph is one path of its laid-out contours, back in millimetres, with every
// quadratic segment still a Q.
TEST(svg_label, glyphs_are_their_laid_out_outlines_with_their_curves_kept) {
    auto face = label_face();
    ASSERT_TRUE(face);
    const std::vector<shape> shapes = sheet_shapes(1);
    ASSERT_NE(design::label_of(shapes), nullptr);
    // Refers into `shapes`, which must stay alive and unchanged while `l` is in use.
    const label& l = *design::label_of(shapes);
    std::vector<text::placed_glyph> glyphs;
    for (auto& g : text::layout_truetype(*face, l.text, l.origin.X * label_grid, l.origin.Y * label_grid, 0, 0)) {
        // A glyph without contours, such as the space, gets no path, so it is dropped here to keep
        // the glyphs and the group's children in step.
        if (!g.contours.empty()) glyphs.push_back(std::move(g));
    }
    const element root = parsed(svg_of(shapes, iosevka));
    const element* g = group(root, "label");
    ASSERT_TRUE(g);
    ASSERT_EQ(g->children.size(), glyphs.size());
    // Counts the curved segments over the whole label for the check at the end.
    size_t curves = 0;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        EXPECT_EQ(g->children[i].name, "path");
        EXPECT_EQ(attribute_names(g->children[i]), std::set<std::string>{"d"});
        auto commands = svg_check::parse_path(g->children[i].attribute("d").value_or(""));
        ASSERT_TRUE(commands);
        std::vector<char> expected_letters, letters;
        std::vector<double> expected_numbers, numbers;
        // Builds the commands expected of a contour: M to its start, one Q or L per segment, and
        // Z. A Q lists its control point before its end point.
        for (const geometry::quad_contour& c : glyphs[i].contours) {
            expected_letters.push_back('M');
            expected_numbers.insert(expected_numbers.end(), {c.start.x, c.start.y});
            for (const geometry::quad_segment& s : c.segments) {
                expected_letters.push_back(s.curved ? 'Q' : 'L');
                if (s.curved) expected_numbers.insert(expected_numbers.end(), {s.control.x, s.control.y});
                expected_numbers.insert(expected_numbers.end(), {s.to.x, s.to.y});
                curves += s.curved;
            }
            expected_letters.push_back('Z');
        }
        for (const auto& c : *commands) {
            letters.push_back(c.letter);
            // Scaled up from the document's millimetres to the units of the laid-out contours.
            for (double v : c.numbers) numbers.push_back(v * scale);
        }
        EXPECT_EQ(letters, expected_letters) << "glyph " << i;
        // The loop below reads both lists by one index, so their lengths have to agree first.
        ASSERT_EQ(numbers.size(), expected_numbers.size()) << "glyph " << i;
        for (size_t k = 0; k < numbers.size(); ++k) EXPECT_NEAR(numbers[k], expected_numbers[k], 1e-9) << i << ":" << k;
    }
    // Guards against an empty success: if the layout itself gave only straight segments, the
    // comparisons above would hold without a single Q being tested.
    EXPECT_GT(curves, 50u);
}

// Without a font each cell's set pixels are whole-pixel squares (1/30 mm), exactly the cells
// of the built-in face from x = 300 px, 7 px apart, over rows 2718 to 2730.
TEST(svg_label, built_in_cells_are_their_set_pixels_as_squares) {
    const std::vector<shape> shapes = sheet_shapes(3);
    // Both sets hold (column, row) pixels of the page, so how the drawing divides a cell into
    // rectangles makes no difference to the comparison.
    std::set<std::pair<int, int>> expected, drawn;
    ASSERT_NE(design::label_of(shapes), nullptr);
    const std::string text = design::label_of(shapes)->text;
    for (size_t k = 0; k < text.size(); ++k) {
        const text::bitmap_face::cell* cell = text::bitmap_face::glyph_of(char32_t(text[k]));
        ASSERT_TRUE(cell);
        for (int row = 0; row < text::bitmap_face::cell_height; ++row) {
            for (int col = 0; col < text::bitmap_face::cell_width; ++col) {
                // Bit 0x20 is the leftmost column, and each column to the right takes the next
                // lower bit. Column 2 of the second character tests 0x08 and lands at x = 300 + 7
                // + 2 = 309.
                if ((*cell)[row] & (0x20 >> col)) expected.insert({300 + 7 * int(k) + col, 2718 + row});
            }
        }
    }
    const element root = parsed(svg_of(shapes));
    const element* g = group(root, "label");
    ASSERT_TRUE(g);
    // Seven characters but six paths: the space sets no pixels.
    EXPECT_EQ(g->children.size(), 6u);
    auto pixel = [](double mm) {
        double px = mm * scale;
        // The position must fall on the pixel grid, give or take rounding. It is then rounded
        // rather than cut off, because 299.9999999999 would otherwise become 299.
        EXPECT_NEAR(px, std::round(px), 1e-9);
        return int(std::lround(px));
    };
    for (const element& path : g->children) {
        auto commands = svg_check::parse_path(path.attribute("d").value_or(""));
        ASSERT_TRUE(commands);
        // Each rectangle takes exactly five commands, so the inner loop can step by five and index
        // up to i + 4.
        ASSERT_EQ(commands->size() % 5, 0u);
        for (size_t i = 0; i < commands->size(); i += 5) {
            std::string letters;
            for (size_t k = i; k < i + 5; ++k) letters += (*commands)[k].letter;
            ASSERT_EQ(letters, "MHVHZ");
            // M gives the top left corner, H the right edge, V the bottom, the second H returns to
            // the left edge and Z closes the shape. at() throws on a missing number, which fails
            // the test instead of reading out of bounds.
            int x0 = pixel((*commands)[i].numbers.at(0)), y0 = pixel((*commands)[i].numbers.at(1));
            int x1 = pixel((*commands)[i + 1].numbers.at(0)), y1 = pixel((*commands)[i + 2].numbers.at(0));
            EXPECT_EQ(pixel((*commands)[i + 3].numbers.at(0)), x0);
            // A rectangle is one pixel high but may span several columns, so a run of set pixels
            // can share one.
            EXPECT_EQ(y1, y0 + 1);
            EXPECT_LT(x0, x1);
            // insert reports false for a pixel already present, which catches overlapping
            // rectangles that the comparison of the sets below could not see.
            for (int x = x0; x < x1; ++x) EXPECT_TRUE(drawn.insert({x, y0}).second) << "pixel drawn twice";
        }
    }
    // Equal sets mean that no set pixel is missing and no clear one is inked.
    EXPECT_EQ(drawn, expected);
}

}  // namespace
