// A sheet's PDF page content read back as paths, each against the true figure of the shape it
// draws: every written point and every point of every cubic within 0.001 mm of the circle,
// arc, line or rounded rectangle, in millimetres, after the page's own number formatting.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>

#include "backends/pdf_page.hpp"
#include "laid_out.hpp"
#include "design/shapes.hpp"

namespace {

using geometry::point;

struct read_path {
    std::vector<std::vector<point>> pieces;  // each segment: its points from its start to its end
    bool closed = false;
    char paint = 0;  // 'S' or 'f'
};

point bezier(const std::vector<point>& p, double t) {
    double u = 1 - t;
    return u * u * u * p[0] + 3 * u * u * t * p[1] + 3 * u * t * t * p[2] + t * t * t * p[3];
}

// The painted paths of a content stream, in order; the lines before the first path and the
// marked-content operators are skipped.
std::vector<read_path> paths_of(const std::string& content) {
    std::vector<read_path> paths(1);
    std::istringstream in(content);
    point at;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::vector<double> v;
        std::string op;
        for (std::string w; words >> w;) {
            if (w.find_first_not_of("-.0123456789") == std::string::npos) v.push_back(std::stod(w));
            else op = w;
        }
        if (op == "m" && v.size() == 2) {
            at = {v[0], v[1]};
            paths.back().pieces.push_back({at});
        } else if (op == "l" && v.size() == 2) {
            paths.back().pieces.push_back({at, {v[0], v[1]}});
            at = {v[0], v[1]};
        } else if (op == "c" && v.size() == 6) {
            paths.back().pieces.push_back({at, {v[0], v[1]}, {v[2], v[3]}, {v[4], v[5]}});
            at = {v[4], v[5]};
        } else if (op == "h") {
            paths.back().closed = true;
        } else if (op == "S" || op == "f") {
            paths.back().paint = op[0];
            paths.emplace_back();
        }
    }
    paths.pop_back();
    return paths;
}

double segment_distance(point p, point a, point b) {
    point d = b - a;
    double t = std::clamp(dot(p - a, d) / dot(d, d), 0.0, 1.0);
    point q = a + t * d - p;
    return std::hypot(q.x, q.y);
}

// How far p is from the shape's true figure, in millimetres.
struct distance_from {
    point p;
    double operator()(const design::circle& c) const {
        return std::abs(std::hypot(p.x - c.centre.X, p.y - c.centre.Y) - c.radius);
    }
    double operator()(const design::arc& a) const {
        double angle = std::atan2(p.y - a.centre.Y, p.x - a.centre.X);
        double lo = std::min(a.a1, a.a2), hi = std::max(a.a1, a.a2), turns = std::round((lo + hi) / 2 / (2 * std::numbers::pi));
        angle += turns * 2 * std::numbers::pi;
        if (angle < (lo + hi) / 2 - std::numbers::pi) angle += 2 * std::numbers::pi;
        if (angle > (lo + hi) / 2 + std::numbers::pi) angle -= 2 * std::numbers::pi;
        if (angle < lo - 1e-6 || angle > hi + 1e-6) return 1e9;  // the other way round
        return std::abs(std::hypot(p.x - a.centre.X, p.y - a.centre.Y) - a.radius);
    }
    double operator()(const design::line& l) const {
        return segment_distance(p, {l.from.X, l.from.Y}, {l.to.X, l.to.Y});
    }
    double operator()(const design::rectangle& r) const {
        return (*this)(design::rounded_rectangle{r.corner, r.size, 0});
    }
    double operator()(const design::rounded_rectangle& r) const {
        // The nearest point of the rectangle shrunk by the radius, then the radius.
        point q{std::clamp(p.x, r.corner.X + r.radius, r.corner.X + r.size.X - r.radius),
                std::clamp(p.y, r.corner.Y + r.radius, r.corner.Y + r.size.Y - r.radius)};
        double inner_x = std::min(p.x - r.corner.X - r.radius, r.corner.X + r.size.X - r.radius - p.x);
        double inner_y = std::min(p.y - r.corner.Y - r.radius, r.corner.Y + r.size.Y - r.radius - p.y);
        if (inner_x >= 0 && inner_y >= 0) return std::min(inner_x, inner_y) + r.radius;  // inside the shrunk one
        return std::abs(std::hypot(p.x - q.x, p.y - q.y) - r.radius);
    }
    double operator()(const design::label&) const { return 1e9; }
};

struct page_case {
    int layer;
    const char* paper;
};

void PrintTo(const page_case& c, std::ostream* os) { *os << "layer " << c.layer << " on " << c.paper; }

class pdf_page : public testing::TestWithParam<page_case> {};

TEST_P(pdf_page, draws_every_shape_on_its_true_figure) {
    const page_case& c = GetParam();
    const design::paper paper = std::string(c.paper) == "letter" ? design::letter : design::a4;
    const test_support::laid_out_sheet sheet = test_support::laid_out(design::sheet_shapes(c.layer), "", paper);
    const std::vector<design::shape>& shapes = sheet.shapes;
    const std::vector<read_path> paths = paths_of(backends::pdf_page_content(sheet.drawing()));
    size_t next = 0;
    for (const design::shape& s : shapes) {
        if (std::holds_alternative<design::label>(s.geometry)) {
            // "Layer N" in the built-in face: six inked cells, each one filled path.
            for (int glyph = 0; glyph < 6; ++glyph, ++next) {
                ASSERT_LT(next, paths.size());
                EXPECT_EQ(paths[next].paint, 'f');
            }
            continue;
        }
        ASSERT_LT(next, paths.size());
        const read_path& p = paths[next++];
        SCOPED_TRACE("path " + std::to_string(next - 1));
        EXPECT_EQ(p.paint, 'S');
        ASSERT_FALSE(p.pieces.empty());
        EXPECT_EQ(p.pieces[0].size(), 1u) << "a path starts with m";
        const bool closed_shape = !std::holds_alternative<design::line>(s.geometry) && !std::holds_alternative<design::arc>(s.geometry);
        EXPECT_EQ(p.closed, closed_shape);
        double worst = 0;
        for (const std::vector<point>& piece : p.pieces) {
            for (point q : piece.size() == 4 ? std::vector<point>{} : piece) worst = std::max(worst, std::visit(distance_from{q}, s.geometry));
            if (piece.size() != 4) continue;
            for (int i = 0; i <= 32; ++i) worst = std::max(worst, std::visit(distance_from{bezier(piece, i / 32.0)}, s.geometry));
        }
        EXPECT_LT(worst, 0.001);
        // The figure's ends are the path's: a line's two points, an arc's from its angles.
        point first = p.pieces.front()[0], last = p.pieces.back().back();
        if (const design::line* l = std::get_if<design::line>(&s.geometry)) {
            EXPECT_NEAR(first.x, l->from.X, 1e-4);
            EXPECT_NEAR(first.y, l->from.Y, 1e-4);
            EXPECT_NEAR(last.x, l->to.X, 1e-4);
            EXPECT_NEAR(last.y, l->to.Y, 1e-4);
        } else if (const design::arc* a = std::get_if<design::arc>(&s.geometry)) {
            EXPECT_NEAR(first.x, a->centre.X + a->radius * std::cos(a->a1), 1e-4);
            EXPECT_NEAR(first.y, a->centre.Y + a->radius * std::sin(a->a1), 1e-4);
            EXPECT_NEAR(last.x, a->centre.X + a->radius * std::cos(a->a2), 1e-4);
            EXPECT_NEAR(last.y, a->centre.Y + a->radius * std::sin(a->a2), 1e-4);
        }
    }
    EXPECT_EQ(next, paths.size()) << "paths beyond the shapes";
}

INSTANTIATE_TEST_SUITE_P(sheets, pdf_page,
                         testing::Values(page_case{0, "a4"}, page_case{2, "a4"}, page_case{3, "letter"}, page_case{4, "a4"}),
                         [](const testing::TestParamInfo<page_case>& i) {
                             return "layer_" + std::to_string(i.param.layer) + "_" + i.param.paper;
                         });

// The label's glyphs are filled paths of the glyph outlines, each drawn once.
TEST(pdf_page, label_glyphs_are_filled_outlines_within_the_label) {
    std::vector<design::shape> label_only;
    for (const design::shape& s : design::sheet_shapes(1)) {
        if (s.feature == design::feature::label) label_only.push_back(s);
    }
    const test_support::laid_out_sheet sheet =
        test_support::laid_out(label_only, std::string(SOURCE_DIR) + "/assets/iosevka-heavy.ttf");
    ASSERT_TRUE(sheet.label().font.ok()) << sheet.label().font.message();
    const std::vector<read_path> paths = paths_of(backends::pdf_page_content(sheet.drawing()));
    ASSERT_EQ(paths.size(), 6u);
    for (const read_path& p : paths) {
        EXPECT_EQ(p.paint, 'f');
        EXPECT_TRUE(p.closed);
        for (const std::vector<point>& piece : p.pieces) {
            for (point q : piece) {
                // From the pen origin (10, 90.98) mm: an em of 8 mm up, a descent down, 7 glyphs along.
                EXPECT_GE(q.x, 10 - 0.5);
                EXPECT_LE(q.x, 10 + 7 * 8);
                EXPECT_GE(q.y, 90.98 - 8);
                EXPECT_LE(q.y, 90.98 + 3);
            }
        }
    }
}

}  // namespace
