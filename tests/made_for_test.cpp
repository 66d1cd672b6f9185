// The line under the label that says what a sheet was made for: there exactly when a value
// that shapes the drawing differs from the design's own, worded from the values, and drawn
// by every output of the sheet, the cut files' engraving too.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "backends/pdf_page.hpp"
#include "design/shapes.hpp"
#include "io/memory_destination.hpp"
#include "outputs/formats.hpp"
#include "png_check.hpp"

namespace {

using namespace design;

const std::string iosevka = std::string(SOURCE_DIR) + "/assets/iosevka-heavy.ttf";

struct made_for_case {
    const char* name;
    parameters p;
    std::string line;  // "" for none
};

void PrintTo(const made_for_case& c, std::ostream* os) { *os << c.name; }

parameters with(void (*set)(parameters&)) {
    parameters p;
    set(p);
    return p;
}

const made_for_case cases[] = {
    {"the_design_s_own_values", {}, ""},
    {"a_kerf_alone_changes_only_the_cut_files", with([](parameters& p) { p.kerf = 0.1; }), ""},
    {"seven_stitches_an_inch_fitted_exactly",
     with([](parameters& p) { p.pitch = 25.4 / 7, p.hole_diameter = 1.2, p.thickness = 0.6, p.fit = pitch_fit::exact; }),
     "pitch 3.6286 mm (7 spi), holes 1.2 mm, leather 0.6 mm, exact fit"},
    {"six_and_a_half_stitches_an_inch", with([](parameters& p) { p.pitch = 25.4 / 6.5; }),
     "pitch 3.9077 mm (6.5 spi), holes 2 mm, leather 1 mm"},
    {"a_pitch_of_no_whole_stitches_an_inch", with([](parameters& p) { p.pitch = 3.38; }), "pitch 3.38 mm, holes 2 mm, leather 1 mm"},
    {"letter_paper_centred", with([](parameters& p) { p.paper = letter, p.centred = true; }),
     "pitch 4 mm, holes 2 mm, leather 1 mm, letter, centred"},
};

class made_for_line : public testing::TestWithParam<made_for_case> {};

// Each sheet's labels: "Layer N", and the line under it when there is one, smaller, in a room
// of its own between the label's and the grid.
TEST_P(made_for_line, stands_under_the_label_exactly_when_a_value_differs) {
    const made_for_case& c = GetParam();
    for (int layer = 0; layer < layer_count; ++layer) {
        std::vector<label> labels;
        for (const shape& s : sheet_shapes(layer, c.p)) {
            if (const label* l = std::get_if<label>(&s.geometry)) labels.push_back(*l);
        }
        ASSERT_EQ(labels.size(), c.line.empty() ? 1u : 2u) << layer;
        EXPECT_EQ(labels[0].text, "Layer " + std::to_string(layer));
        if (c.line.empty()) continue;
        EXPECT_EQ(labels[1].text, c.line);
        EXPECT_LT(labels[1].em, labels[0].em);
        EXPECT_EQ(labels[1].origin.X, labels[0].origin.X);
        EXPECT_GT(labels[1].origin.Y, labels[0].origin.Y);
        EXPECT_EQ(labels[1].room.top, labels[0].room.bottom) << "rooms that meet without overlapping";
        EXPECT_LT(labels[1].room.bottom, dimensions_of(layer, c.p).bottom_y + 28) << "above the grid";
    }
}

INSTANTIATE_TEST_SUITE_P(values, made_for_line, testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// What a group of an SVG holds, from its opening tag to its end.
std::string group(const std::string& svg, const std::string& id) {
    const size_t from = svg.find("<g id=\"" + id + "\"");
    return from == std::string::npos ? "" : svg.substr(from, svg.find("</g>", from) - from);
}

// Every output of layer 2 draws both lines in the font: the PNG inks the line's room, the SVG
// drawing and the cut SVG have a path for each inked glyph of both, the vector PDF fills
// them, and the DXF engraves within the line's room.
TEST(made_for_line, is_drawn_by_every_output_of_the_sheet) {
    const made_for_case& c = cases[2];
    const outputs::sheet s(2, c.p, iosevka);
    ASSERT_EQ(s.labels().size(), 2u);
    for (const text::sheet_label& l : s.labels()) ASSERT_EQ(l.font.message(), "");
    io::memory_destination memory;
    outputs::selection all;
    all.choose("svg"), all.choose("cut-svg"), all.choose("dxf");
    for (const auto& out : outputs::outputs_for(all, {c.p, memory, "stencil-sheets 9.9", design::layer_count})) {
        ASSERT_EQ(out->add(s).message(), "");
    }
    const size_t inked = 6 + size_t(std::count_if(c.line.begin(), c.line.end(), [](char ch) { return ch != ' '; }));
    auto text_of = [&memory](const std::string& name) { return std::string(memory.files[name].begin(), memory.files[name].end()); };

    EXPECT_EQ(count(group(text_of("out-0002.svg"), "label"), "<path"), inked);
    EXPECT_EQ(count(group(text_of("out-0002.cut.svg"), "engrave"), "<path"), inked);
    const std::string content = backends::pdf_page_content(s.drawing());
    const size_t label_from = content.find("/OC /oc4 BDC"), label_to = content.find("EMC", label_from);
    EXPECT_EQ(count(content.substr(label_from, label_to - label_from), "f\n"), inked);

    const design::label& line = s.labels()[1].label;
    const png_check::image png = png_check::decode(memory.files["out-0002.png"]);
    long ink = 0;
    for (int y = int(line.room.top * scale); y < int(line.room.bottom * scale); ++y) {
        for (int x = 0; x < png.width; ++x) ink += png.rgb[3 * (size_t(y) * size_t(png.width) + size_t(x))] < 128;
    }
    EXPECT_GT(ink, 5000) << "the line's room on the sheet";

    // The DXF's y runs up from the page's bottom: a vertex within the line's room there.
    const std::string dxf = text_of("out-0002.dxf");
    const double y_low = c.p.paper.size.Y - line.room.bottom, y_high = c.p.paper.size.Y - line.room.top;
    size_t in_room = 0;
    for (size_t at = dxf.find("VERTEX"); at != std::string::npos; at = dxf.find("VERTEX", at + 1)) {
        const double y = std::stod(dxf.substr(dxf.find("\n 20\n", at) + 5));
        in_room += y > y_low && y < y_high;
    }
    EXPECT_GT(in_room, 500u) << "engraved vertices of the line";
}

}  // namespace
