// The DXF cut files read back by ezdxf: its audit, the header and tables, and every entity,
// back on the page, against the design's shapes in cut order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>

#include "backends/dxf_sheet.hpp"
#include "dxf_check.hpp"
#include "laid_out.hpp"
#include "outputs/made_for.hpp"
#include "scratch_dir.hpp"
#include "text/layout.hpp"
#include "text/truetype_face.hpp"
#include "travel.hpp"

namespace {

using namespace design;
constexpr double pi = std::numbers::pi;
constexpr double tolerance = 1e-6;  // mm

const std::string iosevka = std::string(SOURCE_DIR) + "/assets/iosevka-heavy.ttf";

// A piece as dxf_check.py gives it back: LINE x1 y1 x2 y2, CIRCLE cx cy r, ARC cx cy r start
// sweep, on the page.
struct piece {
    std::string type;
    std::vector<double> numbers;
};

std::vector<piece> pieces_of(const geometry_of_shape& g) {
    if (const circle* c = std::get_if<circle>(&g)) return {{"CIRCLE", {c->centre.X, c->centre.Y, c->radius}}};
    if (const line* l = std::get_if<line>(&g)) return {{"LINE", {l->from.X, l->from.Y, l->to.X, l->to.Y}}};
    if (const arc* a = std::get_if<arc>(&g)) return {{"ARC", {a->centre.X, a->centre.Y, a->radius, a->a1, a->a2 - a->a1}}};
    // A rounded rectangle: its four edges between the corners' quarter circles.
    const rounded_rectangle& r = std::get<rounded_rectangle>(g);
    const double x0 = r.corner.X, y0 = r.corner.Y, x1 = x0 + r.size.X, y1 = y0 + r.size.Y, k = r.radius;
    return {
        {"LINE", {x0 + k, y0, x1 - k, y0}},
        {"LINE", {x1, y0 + k, x1, y1 - k}},
        {"LINE", {x1 - k, y1, x0 + k, y1}},
        {"LINE", {x0, y1 - k, x0, y0 + k}},
        {"ARC", {x1 - k, y0 + k, k, -pi / 2, pi / 2}},
        {"ARC", {x1 - k, y1 - k, k, 0, pi / 2}},
        {"ARC", {x0 + k, y1 - k, k, pi / 2, pi / 2}},
        {"ARC", {x0 + k, y0 + k, k, pi, pi / 2}},
    };
}

bool near(double x1, double y1, double x2, double y2) { return std::hypot(x1 - x2, y1 - y2) <= tolerance; }

// The same ends either way round; an arc also the same middle, so that the complementary
// sweep, which has the same ends, is told apart.
bool same(const piece& want, const dxf_check::entity& got) {
    const std::vector<double>& w = want.numbers;
    const std::vector<double>& g = got.numbers;
    if (got.type != want.type || g.size() != w.size()) return false;
    if (want.type == "LINE") {
        return (near(w[0], w[1], g[0], g[1]) && near(w[2], w[3], g[2], g[3])) ||
               (near(w[0], w[1], g[2], g[3]) && near(w[2], w[3], g[0], g[1]));
    }
    if (!near(w[0], w[1], g[0], g[1]) || std::abs(w[2] - g[2]) > tolerance) return false;
    if (want.type == "CIRCLE") return true;
    auto at = [](const std::vector<double>& a, double t) {
        return std::pair{a[0] + a[2] * std::cos(a[3] + t * a[4]), a[1] + a[2] * std::sin(a[3] + t * a[4])};
    };
    auto [wm_x, wm_y] = at(w, 0.5);
    auto [gm_x, gm_y] = at(g, 0.5);
    auto [w0_x, w0_y] = at(w, 0);
    auto [w1_x, w1_y] = at(w, 1);
    auto [g0_x, g0_y] = at(g, 0);
    auto [g1_x, g1_y] = at(g, 1);
    return near(wm_x, wm_y, gm_x, gm_y) &&
           ((near(w0_x, w0_y, g0_x, g0_y) && near(w1_x, w1_y, g1_x, g1_y)) ||
            (near(w0_x, w0_y, g1_x, g1_y) && near(w1_x, w1_y, g0_x, g0_y)));
}

std::string describe_entity(const dxf_check::entity& e) {
    std::ostringstream s;
    s.precision(12);
    s << e.type << " " << e.layer;
    for (double v : e.numbers) s << " " << v;
    return s.str();
}

// The entities [begin, begin + size of the block) are the block's pieces, in any order, each
// on the layer and in the colour given.
void expect_block(const std::vector<dxf_check::entity>& got, size_t begin, const std::vector<piece>& block,
                  const std::string& layer, int colour) {
    ASSERT_LE(begin + block.size(), got.size());
    std::vector<bool> used(block.size());
    for (size_t i = begin; i < begin + block.size(); ++i) {
        EXPECT_EQ(got[i].layer, layer) << describe_entity(got[i]);
        EXPECT_EQ(got[i].colour, colour) << describe_entity(got[i]);
        size_t k = 0;
        while (k < block.size() && (used[k] || !same(block[k], got[i]))) ++k;
        if (k == block.size()) {
            ADD_FAILURE() << "not one of the block's pieces: " << describe_entity(got[i]);
        } else {
            used[k] = true;
        }
    }
}

// The label's contours as the layout places them (page pixels), or the built-in cells' runs
// of set pixels, each pixel `scale` steps square: the start of each, in millimetres.
std::vector<std::pair<double, double>> contour_starts(const label& l, const text::truetype_face* face, int scale) {
    std::vector<std::pair<double, double>> starts;
    const double x = l.origin.X * label_grid, y = l.origin.Y * label_grid;
    if (face) {
        for (const text::placed_glyph& g : text::layout_truetype(*face, l.text, x, y, 0, 0)) {
            for (const auto& c : g.contours) starts.emplace_back(c.start.x / label_grid, c.start.y / label_grid);
        }
        return starts;
    }
    for (const text::placed_cell& c : text::layout_bitmap(l.text, x, y, 0, 0, scale)) {
        for (int row = 0; row < text::bitmap_face::cell_height; ++row) {
            bool in_run = false;
            for (int col = 0; col < text::bitmap_face::cell_width; ++col) {
                bool set = (*c.cell)[size_t(row)] & (0x20 >> col);
                if (set && !in_run) {
                    starts.emplace_back(double(c.left + col * scale) / label_grid, double(c.top + row * scale) / label_grid);
                }
                in_run = set;
            }
        }
    }
    return starts;
}

// Every label's contour starts, each label in the font at its own em, or in the built-in face:
// "Layer N" in its own cells, the lines under it (short enough on A4) in cells six times theirs.
std::vector<std::pair<double, double>> contour_starts(const std::vector<shape>& shapes, bool with_font) {
    std::vector<std::pair<double, double>> starts;
    int scale = 1;
    for (const shape& s : shapes) {
        const label* l = std::get_if<label>(&s.geometry);
        if (!l) continue;
        text::loaded_face f = with_font ? text::load_font_face(iosevka, l->em * label_grid) : text::loaded_face{};
        EXPECT_EQ(bool(f.face), with_font) << f.status.message();
        for (auto start : contour_starts(*l, f.face.get(), scale)) starts.push_back(start);
        scale = 6;
    }
    return starts;
}

// A cut shape as the cut files are to offset it by half the kerf: the holes' radius less,
// the outline and its corner arcs further out.
geometry_of_shape offset(const shape& s, double kerf) {
    const double k = kerf / 2;
    if (const circle* c = std::get_if<circle>(&s.geometry)) return circle{c->centre, c->radius - k};
    if (const rounded_rectangle* r = std::get_if<rounded_rectangle>(&s.geometry)) {
        return rounded_rectangle{{r->corner.X - k, r->corner.Y - k}, {r->size.X + 2 * k, r->size.Y + 2 * k}, r->radius + k};
    }
    return s.geometry;
}

// How the head follows an entity read back: a line as written, an arc either way round (DXF
// arcs have no direction), a circle from its point at angle 0 and a polyline from its first
// vertex, round to where they began.
travel::piece piece_of(const dxf_check::entity& e) {
    const std::vector<double>& v = e.numbers;
    if (e.type == "LINE") return {{v[0], v[1]}, {v[2], v[3]}, travel::way::as_written};
    if (e.type == "ARC") {
        return {{v[0] + v[2] * std::cos(v[3]), v[1] + v[2] * std::sin(v[3])},
                {v[0] + v[2] * std::cos(v[3] + v[4]), v[1] + v[2] * std::sin(v[3] + v[4])},
                travel::way::either};
    }
    const travel::point at = e.type == "CIRCLE" ? travel::point{v[0] + v[2], v[1]} : travel::point{v[0], v[1]};
    return {at, at, travel::way::closed};
}

struct dxf_case {
    const char* name;
    int layer;
    bool with_font;
    parameters p;
};

void PrintTo(const dxf_case& c, std::ostream* os) { *os << c.name; }

class dxf_file : public testing::TestWithParam<dxf_case> {};

// Every operation holds the design's pieces, the cut ones offset by half the kerf, in an
// order of its own whose travel is at most 1.1 times a nearest-neighbour tour's from the same
// first entity: the label's contours, the scored lines, the holes, and the outline last.
TEST_P(dxf_file, reads_back_in_ezdxf_as_the_designs_shapes_each_operation_in_a_short_order) {
    if (!dxf_check::available()) GTEST_SKIP() << "ezdxf is not installed for /usr/bin/python3 (Debian: python3-ezdxf)";
    const dxf_case& c = GetParam();
    const parameters& p = c.p;
    const std::vector<shape> shapes = sheet_shapes(c.layer, p);
    std::string reason;
    const test_support::laid_out_sheet sheet = test_support::laid_out(shapes, c.with_font ? iosevka : "", p.paper);
    test_support::scratch_dir dir;
    const std::string path = (dir / "sheet.dxf").string();
    std::ofstream(path) << backends::dxf_sheet(sheet.drawing(), backends::cut_order(shapes, p.kerf),
                                               outputs::made_for(p, outputs::recording::always_with_kerf));

    std::ifstream in(path);
    std::string code, comment;
    std::getline(in, code), std::getline(in, comment);
    EXPECT_EQ(code, "999");
    EXPECT_EQ(comment, "stencil-sheets, Layer " + std::to_string(c.layer) + ": " + describe_with_kerf(p));

    std::optional<dxf_check::reading> r = dxf_check::read(path, p.paper.size.Y, reason);
    ASSERT_TRUE(r) << reason;
    EXPECT_EQ(r->audit_errors, 0);
    EXPECT_EQ(r->errors, std::vector<std::string>{});
    EXPECT_EQ(r->version, "AC1009");
    EXPECT_EQ(r->header["$INSUNITS"], "4");
    EXPECT_EQ(r->header["$MEASUREMENT"], "1");
    EXPECT_NE(std::find(r->linetypes.begin(), r->linetypes.end(), "CONTINUOUS"), r->linetypes.end());
    for (auto [name, colour] : {std::pair{"CUT", 1}, {"SCORE", 5}, {"ENGRAVE", 7}}) {
        ASSERT_EQ(r->layers.count(name), 1u) << name;
        EXPECT_EQ(r->layers[name].colour, colour) << name;
        EXPECT_EQ(r->layers[name].linetype, "CONTINUOUS") << name;
    }
    EXPECT_EQ(r->out_of_plane, std::vector<std::string>{});

    // Engrave: one closed polyline per contour of each label, starting where a contour does.
    auto starts = contour_starts(shapes, c.with_font);
    ASSERT_GT(starts.size(), 5u);
    ASSERT_GE(r->entities.size(), starts.size());
    for (size_t i = 0; i < starts.size(); ++i) {
        const dxf_check::entity& e = r->entities[i];
        ASSERT_EQ(e.type, "POLYLINE") << i;
        EXPECT_EQ(e.layer, "ENGRAVE");
        EXPECT_EQ(e.colour, 7);
        EXPECT_TRUE(e.closed);
        ASSERT_GE(e.numbers.size(), 8u);
        auto start = std::find_if(starts.begin(), starts.end(), [&e](auto s) { return near(e.numbers[0], e.numbers[1], s.first, s.second); });
        if (start == starts.end()) {
            ADD_FAILURE() << "contour " << i << " starts where none does";
        } else {
            starts.erase(start);
        }
        if (!c.with_font) EXPECT_EQ(e.numbers.size(), 8u) << "a run of pixels is a rectangle";
    }
    const size_t engraved = contour_starts(shapes, c.with_font).size();

    // Score, then the holes, then the outline: each block the design's pieces.
    std::vector<piece> score, holes, outline;
    for (const shape& s : shapes) {
        std::vector<piece>* block = s.feature == feature::guide_lines || s.feature == feature::divider ? &score
                                    : s.feature == feature::holes                                        ? &holes
                                    : s.feature == feature::outline                                      ? &outline
                                                                                                         : nullptr;
        if (!block) continue;
        std::vector<piece> parts = pieces_of(block == &score ? s.geometry : offset(s, p.kerf));
        block->insert(block->end(), parts.begin(), parts.end());
    }
    if (p.pitch == 4) EXPECT_EQ(holes.size(), c.layer == 0 ? 76u : 108u);
    for (const piece& h : holes) EXPECT_EQ(h.numbers[2], (p.hole_diameter - p.kerf) / 2);
    EXPECT_EQ(score.size(), (c.layer == 0 ? 3u : 7u) + (c.layer >= 2 ? 7u : 0u));
    EXPECT_EQ(r->entities.size(), engraved + score.size() + holes.size() + outline.size());
    expect_block(r->entities, engraved, score, "SCORE", 5);
    expect_block(r->entities, engraved + score.size(), holes, "CUT", 1);
    expect_block(r->entities, engraved + score.size() + holes.size(), outline, "CUT", 1);
    size_t arcs = 0;
    for (const dxf_check::entity& e : r->entities) arcs += e.type == "ARC";
    EXPECT_EQ(arcs, c.layer >= 2 ? 6u : 4u);

    std::map<std::string, std::vector<travel::piece>> groups;
    for (const dxf_check::entity& e : r->entities) groups[e.layer + (e.type == "CIRCLE" ? " holes" : "")].push_back(piece_of(e));
    EXPECT_EQ(groups.size(), 4u);
    for (const auto& [group, list] : groups) {
        EXPECT_LE(travel::of_file(list), 1.1 * travel::nearest_neighbour(list) + 1e-9) << group;
    }
}

INSTANTIATE_TEST_SUITE_P(sheets, dxf_file,
                         testing::Values(dxf_case{"layer_0", 0, true, {}}, dxf_case{"layer_1", 1, true, {}},
                                         dxf_case{"layer_2", 2, true, {}}, dxf_case{"layer_3", 3, true, {}},
                                         dxf_case{"layer_4", 4, true, {}}, dxf_case{"layer_3_built_in_face", 3, false, {}},
                                         dxf_case{"layer_2_letter", 2, true, {4, 2, 1, letter}},
                                         dxf_case{"layer_2_kerfed_exact_centred", 2, true,
                                                  {25.4 / 7, 1.2, 1, a4, pitch_fit::exact, 0.3, true}},
                                         dxf_case{"layer_4_widest_kerf", 4, false, {2.7, 1, 0, a4, pitch_fit::spread, 0.5}}),
                         [](const testing::TestParamInfo<dxf_case>& i) { return std::string(i.param.name); });

}  // namespace
