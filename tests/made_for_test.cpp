// The line under the label that says what a sheet was made for: there exactly when a value
// that shapes the drawing differs from the design's own, worded from the values, and drawn
// by every output of the sheet, the cut files' engraving too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "backends/pdf_page.hpp"
#include "design/shapes.hpp"
#include "io/memory_destination.hpp"
#include "outputs/formats.hpp"
#include "pdf_check.hpp"
#include "png_check.hpp"
#include "svg_check.hpp"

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

// The box of what is inked within a band of the page, in millimetres.
struct ink_box {
    double top, bottom;  // the band's
    double left = HUGE_VAL, right = -HUGE_VAL, high = HUGE_VAL, low = -HUGE_VAL;

    void add(double x, double y) {
        if (y < top || y > bottom) return;
        left = std::min(left, x), right = std::max(right, x), high = std::min(high, y), low = std::max(low, y);
    }
};

// Every file of a run of layer 0's sheet alone, in memory, for the values of `p` and no font.
std::map<std::string, std::vector<uint8_t>> files_without_a_font(const parameters& p) {
    const outputs::sheet s(0, p, "");
    io::memory_destination memory;
    outputs::selection all;
    all.choose("svg"), all.choose("cut-svg"), all.choose("dxf"), all.choose("pdf", "a.pdf");
    for (const auto& out : outputs_for(all, {p, memory, "stencil-sheets 9.9", 1})) {
        EXPECT_EQ(out->add(s).message(), "");
        EXPECT_EQ(out->finish().message(), "");
    }
    return memory.files;
}

// The PNG's dark pixels, each a square of 1/30 mm, read by libpng.
void png_ink(const std::vector<uint8_t>& file, ink_box& box) {
    const png_check::image png = png_check::decode(file);
    ASSERT_GT(png.width, 0);
    for (int y = int(box.top * scale); y < int(box.bottom * scale); ++y) {
        for (int x = 0; x < png.width; ++x) {
            if (png.rgb[3 * (size_t(y) * size_t(png.width) + size_t(x))] >= 128) continue;
            box.add(x / scale, y / scale), box.add((x + 1) / scale, (y + 1) / scale);
        }
    }
}

// The points of the paths of the SVG group `id`: moves, lines and their horizontal and
// vertical forms, as the built-in face's runs are written.
void svg_ink(const std::vector<uint8_t>& file, const std::string& id, ink_box& box) {
    std::string error;
    const std::optional<svg_check::element> root = svg_check::parse(std::string(file.begin(), file.end()), error);
    ASSERT_TRUE(root) << error;
    for (const svg_check::element* g : svg_check::descendants(*root)) {
        if (g->name != "g" || g->attribute("id") != id) continue;
        for (const svg_check::element& path : g->children) {
            const auto commands = svg_check::parse_path(path.attribute("d").value_or(""));
            ASSERT_TRUE(commands);
            double x = 0, y = 0;
            for (const svg_check::path_command& c : *commands) {
                if (c.letter == 'M' || c.letter == 'L') x = c.numbers.at(0), y = c.numbers.at(1);
                if (c.letter == 'H') x = c.numbers.at(0);
                if (c.letter == 'V') y = c.numbers.at(0);
                box.add(x, y);
            }
        }
    }
}

// The points of the vector PDF's first page within the label's marked content: each pair of
// numbers before a move, a line or a curve (the page's matrix makes them millimetres, y down).
void pdf_ink(const std::vector<uint8_t>& file, ink_box& box) {
    std::string error;
    pdf_check::document doc = pdf_check::read(file, error);
    ASSERT_EQ(error, "");
    std::string contents;
    for (const auto& [number, object] : doc.objects) {
        if (object.stream && object.body.find("/FlateDecode") != std::string::npos && contents.empty()) {
            const std::vector<uint8_t> text = png_check::inflate(*object.stream, error);
            if (error.empty() && std::string(text.begin(), text.end()).find(" cm\n") != std::string::npos) contents.assign(text.begin(), text.end());
        }
    }
    const size_t from = contents.find("/OC /oc4 BDC"), to = contents.find("EMC", from);
    ASSERT_NE(from, std::string::npos);
    std::istringstream in(contents.substr(from, to - from));
    std::vector<double> numbers;
    for (std::string token; in >> token;) {
        if (token == "m" || token == "l" || token == "c") {
            for (size_t i = 0; i + 1 < numbers.size(); i += 2) box.add(numbers[i], numbers[i + 1]);
        }
        if (std::isdigit(uint8_t(token[0])) || token[0] == '-' || token[0] == '.') {
            numbers.push_back(std::stod(token));
        } else {
            numbers.clear();
        }
    }
}

// The DXF's vertices, its y turned back down from the page's top.
void dxf_ink(const std::vector<uint8_t>& file, double page_height, ink_box& box) {
    const std::string dxf(file.begin(), file.end());
    for (size_t at = dxf.find("VERTEX"); at != std::string::npos; at = dxf.find("VERTEX", at + 1)) {
        const double x = std::stod(dxf.substr(dxf.find("\n 10\n", at) + 5)), y = std::stod(dxf.substr(dxf.find("\n 20\n", at) + 5));
        box.add(x, page_height - y);
    }
}

// Without a font, the line under the label is in the built-in face, readable on paper: from
// the top of its 'h' to the foot of its 'p' at least 2 mm, alike in every output as each
// file's own reader finds its ink, within the line's room; "Layer N" keeps the cells a run of
// the design's own values draws.
TEST(made_for_line, in_the_built_in_face_is_at_least_2_mm_tall_in_every_output) {
    const made_for_case& c = cases[2];
    const std::vector<shape> shapes = sheet_shapes(0, c.p);
    std::vector<label> labels;
    for (const shape& s : shapes) {
        if (const label* l = std::get_if<label>(&s.geometry)) labels.push_back(*l);
    }
    ASSERT_EQ(labels.size(), 2u);
    const bounds& room = labels[1].room;
    auto files = files_without_a_font(c.p);

    std::vector<std::pair<std::string, ink_box>> boxes;
    auto read = [&](const std::string& name, auto reader) {
        ink_box box{room.top, room.bottom};
        reader(box);
        boxes.push_back({name, box});
    };
    read("png", [&](ink_box& b) { png_ink(files["out-0000.png"], b); });
    read("svg", [&](ink_box& b) { svg_ink(files["out-0000.svg"], "label", b); });
    read("cut svg", [&](ink_box& b) { svg_ink(files["out-0000.cut.svg"], "engrave", b); });
    read("pdf", [&](ink_box& b) { pdf_ink(files["a.pdf"], b); });
    read("dxf", [&](ink_box& b) { dxf_ink(files["out-0000.dxf"], c.p.paper.size.Y, b); });
    for (const auto& [name, box] : boxes) {
        SCOPED_TRACE(name);
        EXPECT_GE(box.low - box.high, 2.0);
        EXPECT_GT(box.high, room.top);
        EXPECT_LT(box.low, room.bottom);
        EXPECT_NEAR(box.left, labels[1].origin.X, 1e-4) << "the line begins at its origin";
        EXPECT_LT(box.right, room.right);
        const ink_box& png = boxes.front().second;
        for (auto [got, want] : {std::pair{box.high, png.high}, {box.low, png.low}, {box.left, png.left}, {box.right, png.right}}) {
            EXPECT_NEAR(got, want, 1e-4) << "the PNG's ink";
        }
    }

    // The label's room, row for row, as on the sheet of the design's own values.
    const png_check::image fitted = png_check::decode(files["out-0000.png"]);
    const png_check::image design = png_check::decode(files_without_a_font({})["out-0000.png"]);
    const size_t row = 3 * size_t(fitted.width), from = size_t(std::ceil(labels[0].room.top * scale)), to = size_t(labels[0].room.bottom * scale);
    ASSERT_EQ(fitted.rgb.size(), design.rgb.size());
    EXPECT_TRUE(std::equal(fitted.rgb.begin() + long(from * row), fitted.rgb.begin() + long(to * row), design.rgb.begin() + long(from * row)));
}

}  // namespace

