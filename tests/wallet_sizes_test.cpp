// The wallet's sizes through every output of the real executable: the files of each size set
// read back by independent readers (the DXF through ezdxf, the SVG drawings through an XML
// parser, the PDFs' page trees), against the figures the design's rules give, worked out here
// from the sizes: each layer's outline and corners, its holes on the bands' middles with the
// corner holes, its divider's levels, a file a layer of each kind and a page a layer, and the
// sizes that differ named in every file's record.
#include <cmath>
#include <cstdio>
#include <numbers>
#include <regex>

#include "dxf_check.hpp"
#include "pdf_check.hpp"
#include "run_harness.hpp"
#include "svg_check.hpp"

namespace {

using namespace run_harness;
constexpr double pi = std::numbers::pi, near = 1e-6;

struct wallet {
    const char* name;
    std::vector<std::string> args;
    double length, height;
    int layers;
    double corner_radius, band, pocket_step, thickness, pitch, diameter, kerf;
    double paper_width, paper_height;
    std::string sizes;  // as the files record those that differ from the design's
};

void PrintTo(const wallet& w, std::ostream* os) { *os << w.name; }

const wallet wallets[] = {
    {"card_holder",
     {"--length", "100", "--height", "60", "--layers", "3", "--corner-radius", "3", "--band", "4", "--pocket-step", "8", "--pitch",
      "3.38", "--hole-diameter", "1.2", "--paper", "a5"},
     100, 60, 3, 3, 4, 8, 1, 3.38, 1.2, 0, 148, 210,
     "length 100 mm, height 60 mm, 3 layers, corner radius 3 mm, band 4 mm, pocket step 8 mm"},
    {"long_wallet_kerfed",
     {"--length", "380", "--height", "95", "--layers", "4", "--band", "6", "--pitch", "7spi", "--hole-diameter", "1.2", "--paper",
      "420x297", "--kerf", "0.2"},
     380, 95, 4, 4, 6, 12, 1, 25.4 / 7, 1.2, 0.2, 420, 297, "length 380 mm, height 95 mm, 4 layers, band 6 mm"},
    {"three_layers", {"--layers", "3"}, 181.2, 70.98, 3, 4, 5, 12, 1, 4, 2, 0, 210, 297, "3 layers"},
    {"six_layers_in_inches",
     {"--layers", "6", "--pocket-step", "7/16in", "--thickness", "1/32in", "--corner-radius", "1/8in", "--paper", "letter"},
     181.2, 70.98, 6, 3.175, 5, 11.1125, 0.7938, 4, 2, 0, 215.9, 279.4,
     "6 layers, corner radius 3.175 mm, pocket step 11.1125 mm"},
    {"one_layer", {"--layers", "1", "--length", "6in", "--height", "3in", "--band", "3/16in"}, 152.4, 76.2, 1, 4, 4.7625, 12, 1,
     4, 2, 0, 210, 297, "length 152.4 mm, height 76.2 mm, 1 layer, band 4.7625 mm"},
};

class sizes : public testing::TestWithParam<wallet> {};

const std::vector<std::string> every_output = {"--svg", "--cut", "--pdf", "a.pdf", "--image-pdf", "b.pdf"};

std::string text_of(const fs::path& p) {
    const bytes b = png_check::read_file(p);
    return std::string(b.begin(), b.end());
}

struct point {
    double x, y;
};

// Each point expected matched by one found within `near`, none left over.
void expect_same_points(std::vector<point> found, const std::vector<point>& expected, const std::string& what) {
    ASSERT_EQ(found.size(), expected.size()) << what;
    for (const point& e : expected) {
        auto at = std::find_if(found.begin(), found.end(), [&e](const point& f) { return std::hypot(f.x - e.x, f.y - e.y) < near; });
        ASSERT_NE(at, found.end()) << what << ": none at (" << e.x << ", " << e.y << ")";
        found.erase(at);
    }
}

// What the rules give one layer of the wallet: its outline, every hole's centre, the divider's
// levels at the sides and in the middle (none before layer 2).
struct layer_figures {
    double right, bottom;
    std::vector<point> holes;
    std::vector<double> divider_levels;
};

layer_figures figures_of(const wallet& w, int layer) {
    const double allowance = (w.layers - 1 - layer) * w.thickness * pi / 2, length = w.length + 2 * allowance;
    const double centre = 10 + length / 2, h = 4.1 + allowance, bottom = 10 + w.height, right = 10 + length;
    const double row_span = w.length / 2 - 4.1 - w.band / 2, column_span = w.height - w.band / 2 - 8.48;
    const int row_n = std::max(1, int(std::lround(row_span / w.pitch))), column_n = std::max(1, int(std::lround(column_span / w.pitch)));
    layer_figures f{right, bottom, {}, {}};
    for (int i = 0; i <= row_n; ++i) {
        for (double side : {-1.0, 1.0}) f.holes.push_back({centre + side * (h + row_span * i / row_n), bottom - w.band / 2});
    }
    for (int i = 0; i <= column_n; ++i) {
        const double y = 13 + column_span * i / column_n;
        for (double x : {10 + w.band / 2, right - w.band / 2}) f.holes.push_back({x, y});
        if (layer >= 1) f.holes.insert(f.holes.end(), {{centre - h, y}, {centre + h, y}});
    }
    if (layer >= 2) f.divider_levels = {10 + (layer - 1) * w.pocket_step, 10 + layer * w.pocket_step};
    return f;
}

const svg_check::element* group(const svg_check::element& root, const std::string& id) {
    for (const svg_check::element& g : root.children) {
        if (g.name == "g" && g.attribute("id") == id) return &g;
    }
    return nullptr;
}

// The levels of a group's horizontal lines, each once, ascending.
std::vector<double> levels(std::vector<std::pair<point, point>> lines) {
    std::vector<double> ys;
    for (const auto& [a, b] : lines) {
        if (std::abs(a.y - b.y) < near && std::none_of(ys.begin(), ys.end(), [&a](double y) { return std::abs(y - a.y) < near; })) {
            ys.push_back(a.y);
        }
    }
    std::sort(ys.begin(), ys.end());
    return ys;
}

void expect_levels(const std::vector<double>& got, const std::vector<double>& want, const std::string& what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], near) << what;
}

// The SVG drawing: its outline as a rounded rectangle, its holes, its divider's levels and
// corner arcs, and its record.
void check_svg(const wallet& w, int layer, const std::string& svg) {
    std::string error;
    const std::optional<svg_check::element> root = svg_check::parse(svg, error);
    ASSERT_TRUE(root) << error;
    const layer_figures f = figures_of(w, layer);
    const svg_check::element* outline = group(*root, "outline");
    ASSERT_TRUE(outline && outline->children.size() == 1);
    const svg_check::element& rect = outline->children[0];
    EXPECT_NEAR(*rect.number("x"), 10, near);
    EXPECT_NEAR(*rect.number("y"), 10, near);
    EXPECT_NEAR(*rect.number("x") + *rect.number("width"), f.right, near);
    EXPECT_NEAR(*rect.number("y") + *rect.number("height"), f.bottom, near);
    EXPECT_NEAR(*rect.number("rx"), w.corner_radius, near);
    std::vector<point> holes;
    for (const svg_check::element& c : group(*root, "holes")->children) {
        holes.push_back({*c.number("cx"), *c.number("cy")});
        EXPECT_NEAR(*c.number("r"), w.diameter / 2, near);
    }
    expect_same_points(holes, f.holes, "holes");
    const svg_check::element* divider = group(*root, "divider");
    std::vector<std::pair<point, point>> lines;
    size_t arcs = 0;
    for (const svg_check::element& e : divider ? divider->children : std::vector<svg_check::element>{}) {
        if (e.name == "line") lines.push_back({{*e.number("x1"), *e.number("y1")}, {*e.number("x2"), *e.number("y2")}});
        if (e.name != "path") continue;
        const std::optional<std::vector<svg_check::path_command>> path = svg_check::parse_path(*e.attribute("d"));
        ASSERT_TRUE(path) << *e.attribute("d");
        for (const svg_check::path_command& c : *path) {
            if (c.letter != 'A') continue;
            EXPECT_NEAR(c.numbers.at(0), w.corner_radius, near);
            ++arcs;
        }
    }
    expect_levels(levels(lines), f.divider_levels, "the SVG's divider");
    EXPECT_EQ(arcs, layer >= 2 ? 2u : 0u);
    ASSERT_GE(root->children.size(), 2u);
    EXPECT_EQ(root->children[1].name, "desc");
    EXPECT_NE(root->children[1].text.find(", " + w.sizes), std::string::npos) << root->children[1].text;
}

// The DXF, y up from the page's bottom, read back onto the page: the outline cut as lines and
// arcs, offset out by half the kerf, the holes cut as circles that much smaller, the
// divider scored at its levels with its corner arcs.
void check_dxf(const wallet& w, int layer, const fs::path& file) {
    std::string error;
    const std::optional<dxf_check::reading> r = dxf_check::read(file.string(), w.paper_height, error);
    ASSERT_TRUE(r) << error;
    EXPECT_EQ(r->audit_errors, 0);
    const layer_figures f = figures_of(w, layer);
    const double k = w.kerf / 2;
    double left = HUGE_VAL, top = HUGE_VAL, right = -HUGE_VAL, bottom = -HUGE_VAL;
    std::vector<point> holes;
    std::vector<std::pair<point, point>> scored;
    size_t outline_arcs = 0, divider_arcs = 0;
    for (const dxf_check::entity& e : r->entities) {
        const std::vector<double>& n = e.numbers;
        if (e.layer == "CUT" && e.type == "LINE") {
            left = std::min({left, n[0], n[2]}), right = std::max({right, n[0], n[2]});
            top = std::min({top, n[1], n[3]}), bottom = std::max({bottom, n[1], n[3]});
        } else if (e.layer == "CUT" && e.type == "ARC") {
            EXPECT_NEAR(n[2], w.corner_radius + k, near);
            ++outline_arcs;
        } else if (e.layer == "CUT" && e.type == "CIRCLE") {
            holes.push_back({n[0], n[1]});
            EXPECT_NEAR(n[2], w.diameter / 2 - k, near);
        } else if (e.layer == "SCORE" && e.type == "LINE") {
            scored.push_back({{n[0], n[1]}, {n[2], n[3]}});
        } else if (e.layer == "SCORE" && e.type == "ARC") {
            EXPECT_NEAR(n[2], w.corner_radius, near);
            ++divider_arcs;
        }
    }
    EXPECT_NEAR(left, 10 - k, near);
    EXPECT_NEAR(top, 10 - k, near);
    EXPECT_NEAR(right, f.right + k, near);
    EXPECT_NEAR(bottom, f.bottom + k, near);
    EXPECT_EQ(outline_arcs, 4u);
    expect_same_points(holes, f.holes, "the DXF's holes");
    // The scored levels: the bottom band's line and the divider's.
    std::vector<double> want = f.divider_levels;
    want.push_back(f.bottom - w.band);
    std::sort(want.begin(), want.end());
    expect_levels(levels(scored), want, "the DXF's scored lines");
    EXPECT_EQ(divider_arcs, layer >= 2 ? 2u : 0u);
}

std::string subject_of(const fs::path& p, int& pages) {
    std::string error;
    pdf_check::document doc = pdf_check::read(png_check::read_file(p), error);
    EXPECT_EQ(error, "");
    const std::string& catalogue = doc.objects[pdf_check::referenced(pdf_check::value_of(doc.trailer, "Root"))].body;
    pages = std::stoi(pdf_check::value_of(doc.objects[pdf_check::referenced(pdf_check::value_of(catalogue, "Pages"))].body, "Count"));
    const std::string& info = doc.objects[pdf_check::referenced(pdf_check::value_of(doc.trailer, "Info"))].body;
    return pdf_check::value_of(info, "Subject");
}

TEST_P(sizes, shape_every_file_and_every_file_records_them) {
    const wallet& w = GetParam();
    if (!dxf_check::available()) GTEST_SKIP() << "python3-ezdxf is not installed";
    scratch dir;
    std::vector<std::string> args = w.args;
    args.insert(args.end(), every_output.begin(), every_output.end());
    const result r = dir.run({.args = args});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // A file a layer of each kind, out-0000 to out-00(N-1), and the two documents.
    std::vector<std::string> want = {"a.pdf", "b.pdf"}, got;
    for (int layer = 0; layer < w.layers; ++layer) {
        for (const char* suffix : {".png", ".svg", ".cut.svg", ".dxf"}) want.push_back("out-000" + std::to_string(layer) + suffix);
    }
    std::sort(want.begin(), want.end());
    for (const std::string& name : entries(dir)) {
        if (name != "assets") got.push_back(name);
    }
    ASSERT_EQ(got, want);
    for (int layer = 0; layer < w.layers; ++layer) {
        SCOPED_TRACE("layer " + std::to_string(layer));
        const std::string name = "out-000" + std::to_string(layer);
        check_svg(w, layer, text_of(dir / (name + ".svg")));
        check_dxf(w, layer, dir / (name + ".dxf"));
        const png_check::image png = png_check::decode(png_check::read_file(dir / (name + ".png")));
        EXPECT_EQ(png.width, int(std::lround(w.paper_width * 30)));
        EXPECT_EQ(png.height, int(std::lround(w.paper_height * 30)));
        EXPECT_NE(text_of(dir / (name + ".dxf")).find(", " + w.sizes), std::string::npos);
        const std::string cut = text_of(dir / (name + ".cut.svg"));
        EXPECT_EQ(cut.find("<desc>") != std::string::npos, w.kerf != 0);
        if (w.kerf != 0) EXPECT_NE(cut.find(", " + w.sizes + ", kerf "), std::string::npos);
    }
    for (const char* document : {"a.pdf", "b.pdf"}) {
        int pages = 0;
        EXPECT_NE(subject_of(dir / document, pages).find(", " + w.sizes + ")"), std::string::npos) << document;
        EXPECT_EQ(pages, w.layers) << document;
    }
}

INSTANTIATE_TEST_SUITE_P(wallets, sizes, testing::ValuesIn(wallets), [](const auto& info) { return std::string(info.param.name); });

// The design's sizes given as options, in millimetres or inches, are the design: every file
// byte for byte what the run without them writes.
TEST(sizes, given_as_the_designs_own_change_no_byte) {
    const std::vector<std::string> outputs = {"--svg", "--cut", "--pdf", "a.pdf", "--image-pdf", "b.pdf"};
    scratch plain, given;
    ASSERT_EQ(plain.run({.args = outputs}).status, 0);
    // 0.15748 in and 0.19685 in come to 4 mm and 5 mm to the 0.0001 mm a value is taken to.
    std::vector<std::string> args = {"--length", "181.2mm", "--height", "70.98", "--layers", "5", "--corner-radius", "0.15748in",
                                     "--band", "0.19685IN", "--pocket-step", "12", "--paper", "210x297"};
    args.insert(args.end(), outputs.begin(), outputs.end());
    const result r = given.run({.args = args});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    ASSERT_EQ(entries(plain), entries(given));
    for (const std::string& name : entries(plain)) {
        if (name != "assets") EXPECT_TRUE(text_of(plain / name) == text_of(given / name)) << name << " changed";
    }
}

// Each size refused names the range the other values leave: both its ends are accepted and
// the next step past either is refused (the least value of all, a size's own, aside).
TEST(sizes, refused_name_the_range_that_fits_and_nothing_past_it) {
    const struct {
        std::vector<std::string> others;
        std::string option, value;
    } cases[] = {
        {{}, "--length", "300"},                          // the bands' room, A4's width
        {{"--paper", "a3", "--center"}, "--length", "10"},
        {{"--layers", "1"}, "--length", "1"},             // its corners alone
        {{}, "--height", "5"},                            // the divider's depth, A4's height
        {{"--layers", "2", "--paper", "a5", "--length", "100"}, "--height", "900"},
        {{}, "--layers", "8"},                            // the divider
        {{"--thickness", "3", "--paper", "tabloid"}, "--layers", "9"},  // the paper's width
        {{}, "--corner-radius", "40"},                    // the holes' clearance of the corners
        {{"--band", "9", "--hole-diameter", "1"}, "--corner-radius", "40"},
        {{}, "--band", "2"},                              // the holes, the divider
        {{"--layers", "1", "--hole-diameter", "0.5"}, "--band", "300"},
        {{}, "--pocket-step", "20"},                      // the top corners, the bottom band
        {{"--layers", "3", "--height", "200"}, "--pocket-step", "1000"},
    };
    const std::regex range(" of ([0-9.]+) to ([0-9.]+)[ ,]");
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.others) + " " + c.option);
        scratch dir;
        auto run_with = [&](const std::string& value) {
            std::vector<std::string> args = c.others;
            args.insert(args.end(), {c.option, value, "--dimensions"});
            return dir.run({.args = args});
        };
        const result r = run_with(c.value);
        ASSERT_EQ(r.status, 64) << r.err;
        std::smatch m;
        ASSERT_TRUE(std::regex_search(r.err, m, range)) << r.err;
        EXPECT_TRUE(r.err.starts_with("stencil-sheets: " + c.option + " '" + c.value + "': not a ")) << r.err;
        const double step = c.option == "--layers" ? 1 : 1e-4, from = std::stod(m.str(1)), to = std::stod(m.str(2));
        EXPECT_LT(from, to);
        for (double v : {from, to}) EXPECT_EQ(run_with(four_decimals(v)).status, 0) << v;
        EXPECT_EQ(run_with(four_decimals(to + step)).status, 64) << to + step;
        const bool own_least = from == (c.option == "--layers" ? 1 : c.option == "--corner-radius" ? 0.5 : 1e-4);
        if (!own_least) EXPECT_EQ(run_with(four_decimals(from - step)).status, 64) << from - step;
    }
}

// A drawing that leaves the paper names the smallest listed paper that takes it, or else the
// least size of paper, which is itself accepted and a step less on either side refused.
TEST(sizes, past_the_paper_name_the_paper_that_takes_them) {
    scratch dir;
    auto run_with = [&dir](std::vector<std::string> args) {
        args.push_back("--dimensions");
        return dir.run({.args = args});
    };
    result r = run_with({"--length", "250"});
    EXPECT_EQ(r.status, 64);
    EXPECT_NE(r.err.find("(the drawing leaves the a4 paper; the smallest listed paper that takes it is tabloid)\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(run_with({"--length", "250", "--paper", "tabloid"}).status, 0);
    r = run_with({"--paper", "A5"});
    EXPECT_EQ(r.status, 64);
    EXPECT_EQ(lines_of(r.err).at(0), "stencil-sheets: --paper 'A5': the drawing leaves the a5 paper; the smallest listed paper "
                                     "that takes it is letter");
    r = run_with({"--length", "300"});
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.err, m, std::regex("no listed paper takes it, paper of ([0-9.]+)x([0-9.]+) mm does\\)"))) << r.err;
    const double width = std::stod(m.str(1)), height = std::stod(m.str(2));
    auto paper = [](double w, double h) { return four_decimals(w) + "x" + four_decimals(h); };
    EXPECT_EQ(run_with({"--length", "300", "--paper", paper(width, height)}).status, 0);
    EXPECT_EQ(run_with({"--length", "300", "--paper", paper(width - 1e-4, height)}).status, 64);
    EXPECT_EQ(run_with({"--length", "300", "--paper", paper(width, height - 1e-4)}).status, 64);
    // Past every paper's bounds.
    r = run_with({"--length", "995", "--paper", "999.9999x999.9999"});
    EXPECT_NE(r.err.find("; no paper of sides up to 1000 mm takes it)"), std::string::npos) << r.err;
}

}  // namespace
