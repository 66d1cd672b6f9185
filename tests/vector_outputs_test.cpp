// Every vector output of a layer against the design, shape by shape, so that they can never
// drift apart: each reader turns its output back into traces on the page (one per connected
// figure, densely sampled), each with the operation a cutter gives it, and every trace must
// lie on the design's own figure, traced here from the shapes' definitions and the label's
// layout, and the other way round. A new vector output is one more reader in the table.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <numbers>
#include <sstream>
#include <unordered_map>

#include "backends/cut_svg.hpp"
#include "backends/dxf_sheet.hpp"
#include "backends/pdf_page.hpp"
#include "backends/svg_sheet.hpp"
#include "dxf_check.hpp"
#include "laid_out.hpp"
#include "geometry/point.hpp"
#include "scratch_dir.hpp"
#include "svg_check.hpp"
#include "text/layout.hpp"
#include "text/truetype_face.hpp"

namespace {

using namespace design;
using geometry::point;
using svg_check::element;
constexpr double pi = std::numbers::pi;
// Fine enough for the chords between samples to stay far inside the 0.001 mm allowed: on a circle
// of radius 1 mm the chord strays by 0.02² / 8 = 0.00005 mm.
constexpr double step = 0.02;  // mm between samples along a figure

const std::string iosevka = std::string(SOURCE_DIR) + "/assets/iosevka-heavy.ttf";

// Neighbouring points are joined by straight segments. There is no flag for a closed figure: its
// last point comes back to its first.
struct trace {
    std::string operation;  // "engrave", "score" or "cut"
    std::vector<point> points;
};

// Builds traces from figures: each sub-path a trace, each piece sampled `step` apart.
class tracer {
public:
    // Keeps a reference, so the vector must outlive the tracer. Every figure has to begin with
    // move(), as the other calls add to the last trace and read its last point.
    explicit tracer(std::vector<trace>& out) : out_(out) {}

    void move(const std::string& operation, point p) {
        out_.push_back({operation, {p}});
        start_ = p;
    }
    void line(point to) {
        // Taken before the loop, because each point added moves at().
        const point from = at();
        const int n = pieces(std::hypot(to.x - from.x, to.y - from.y));
        for (int i = 1; i <= n; ++i) add(from + (double(i) / n) * (to - from));
    }
    // Adds no line to the start of the arc: the pen must already be there. Angles are in radians,
    // and a positive sweep turns from +x towards +y, which is clockwise on a page whose y runs
    // down.
    void arc(point c, double r, double a1, double sweep) {
        const int n = pieces(std::abs(sweep) * r);
        for (int i = 1; i <= n; ++i) {
            const double a = a1 + sweep * i / n;
            add({c.x + r * std::cos(a), c.y + r * std::sin(a)});
        }
    }
    void quadratic(point c, point to) {
        const point from = at();
        // The control polygon is never shorter than the curve, so its length gives samples at most
        // `step` apart on average. They are even in t, not in distance.
        const int n = pieces(std::hypot(c.x - from.x, c.y - from.y) + std::hypot(to.x - c.x, to.y - c.y));
        for (int i = 1; i <= n; ++i) {
            const double t = double(i) / n, u = 1 - t;
            add(u * u * from + 2 * u * t * c + t * t * to);
        }
    }
    void cubic(point c1, point c2, point to) {
        const point from = at();
        const int n = pieces(std::hypot(c1.x - from.x, c1.y - from.y) + std::hypot(c2.x - c1.x, c2.y - c1.y) +
                             std::hypot(to.x - c2.x, to.y - c2.y));
        for (int i = 1; i <= n; ++i) {
            const double t = double(i) / n, u = 1 - t;
            add(u * u * u * from + 3 * u * u * t * c1 + 3 * u * t * t * c2 + t * t * t * to);
        }
    }
    // On a figure already back at its start this adds the same point again, a segment of no length
    // that to_segment() allows for.
    void close() { line(start_); }
    point at() const { return out_.back().points.back(); }

private:
    // At least one piece, so that even a piece of no length adds its end point. A length of 0.05
    // mm gives ceil(2.5) = 3 pieces.
    static int pieces(double length) { return std::max(1, int(std::ceil(length / step))); }
    void add(point p) { out_.back().points.push_back(p); }

    std::vector<trace>& out_;
    // Where close() returns to; only move() sets it.
    point start_;
};

// ---- The design, traced from the shapes' definitions and the label's layout ----

std::vector<trace> design_traces(const std::vector<shape>& shapes, const text::truetype_face* face) {
    // The expected side of the comparison. A null face means the label is traced from the built-in
    // face's cells.
    std::vector<trace> out;
    tracer t(out);
    for (const shape& s : shapes) {
        // A feature not named here counts as cut, so a new one that is not cut needs a line of its
        // own.
        const std::string op = s.feature == feature::label                                    ? "engrave"
                               : s.feature == feature::guide_lines || s.feature == feature::divider ? "score"
                               : s.feature == feature::grid                                      ? ""
                                                                                                 : "cut";
        // The grid is no operation of a cutter; the readers leave it out as well.
        if (op.empty()) continue;
        if (const circle* c = std::get_if<circle>(&s.geometry)) {
            t.move(op, {c->centre.X + c->radius, c->centre.Y});
            t.arc({c->centre.X, c->centre.Y}, c->radius, 0, 2 * pi);
        } else if (const line* l = std::get_if<line>(&s.geometry)) {
            t.move(op, {l->from.X, l->from.Y});
            t.line({l->to.X, l->to.Y});
        } else if (const arc* a = std::get_if<arc>(&s.geometry)) {
            t.move(op, {a->centre.X + a->radius * std::cos(a->a1), a->centre.Y + a->radius * std::sin(a->a1)});
            t.arc({a->centre.X, a->centre.Y}, a->radius, a->a1, a->a2 - a->a1);
        } else if (const rounded_rectangle* r = std::get_if<rounded_rectangle>(&s.geometry)) {
            // Goes round clockwise from the end of the top left corner, each side followed by a
            // quarter turn. With y running down, the angle -pi/2 points to the top, so the first
            // turn goes from (x1 - k, y0) to (x1, y0 + k).
            const double x0 = r->corner.X, y0 = r->corner.Y, x1 = x0 + r->size.X, y1 = y0 + r->size.Y, k = r->radius;
            t.move(op, {x0 + k, y0});
            t.line({x1 - k, y0}), t.arc({x1 - k, y0 + k}, k, -pi / 2, pi / 2);
            t.line({x1, y1 - k}), t.arc({x1 - k, y1 - k}, k, 0, pi / 2);
            t.line({x0 + k, y1}), t.arc({x0 + k, y1 - k}, k, pi / 2, pi / 2);
            t.line({x0, y0 + k}), t.arc({x0 + k, y0 + k}, k, pi, pi / 2);
        } else if (const label* l = std::get_if<label>(&s.geometry)) {
            // The text layout works in units of 1/scale mm, so the origin is scaled on the way in
            // and mm() scales the outlines back.
            const double x = l->origin.X * scale, y = l->origin.Y * scale;
            auto mm = [](point p) { return (1 / scale) * p; };
            if (face) {
                for (const text::placed_glyph& g : text::layout_truetype(*face, l->text, x, y, 0, 0)) {
                    for (const geometry::quad_contour& c : g.contours) {
                        t.move(op, mm(c.start));
                        for (const geometry::quad_segment& q : c.segments) {
                            q.curved ? t.quadratic(mm(q.control), mm(q.to)) : t.line(mm(q.to));
                        }
                    }
                }
                continue;
            }
            for (const text::placed_cell& c : text::layout_bitmap(l->text, x, y, 0, 0)) {
                for (int row = 0; row < text::bitmap_face::cell_height; ++row) {
                    for (int col = 0; col < text::bitmap_face::cell_width; ++col) {
                        // The column is checked before the bit, which also ends the search for a
                        // run at the cell's edge.
                        auto set = [&](int k) { return k < text::bitmap_face::cell_width && ((*c.cell)[size_t(row)] & (0x20 >> k)); };
                        if (!set(col)) continue;
                        // Each unbroken run of set bits in a row becomes one rectangle. A row of
                        // 0x36, 110110 in bits, gives two: columns 0 to 1 and columns 3 to 4.
                        int end = col;
                        while (set(end)) ++end;
                        const double left = double(c.left + col) / scale, right = double(c.left + end) / scale;
                        const double top = double(c.top + row) / scale, bottom = double(c.top + row + 1) / scale;
                        t.move(op, {left, top});
                        t.line({right, top}), t.line({right, bottom}), t.line({left, bottom}), t.close();
                        // Column `end` is known to be clear or past the cell, so the loop's own
                        // step may pass over it.
                        col = end;
                    }
                }
            }
        }
    }
    return out;
}

// ---- Readers ----

// Absolute path data: M, L, H, V, C, Q, A (circular, unrotated) and Z.
void trace_path_data(tracer& t, const std::string& op, const std::string& d) {
    // ASSERT returns from this function alone; the caller goes on with the traces made so far.
    auto commands = svg_check::parse_path(d);
    ASSERT_TRUE(commands) << d;
    for (const svg_check::path_command& c : *commands) {
        // Read through at(), which throws when a command has too few numbers, so that a malformed
        // path fails the test.
        const std::vector<double>& v = c.numbers;
        switch (c.letter) {
            case 'M': t.move(op, {v.at(0), v.at(1)}); break;
            case 'L': t.line({v.at(0), v.at(1)}); break;
            case 'H': t.line({v.at(0), t.at().y}); break;
            case 'V': t.line({t.at().x, v.at(0)}); break;
            case 'Q': t.quadratic({v.at(0), v.at(1)}, {v.at(2), v.at(3)}); break;
            case 'C': t.cubic({v.at(0), v.at(1)}, {v.at(2), v.at(3)}, {v.at(4), v.at(5)}); break;
            case 'Z': t.close(); break;
            case 'A': {
                // The centre from the flags, as SVG's implementation notes convert it.
                const point p1 = t.at(), p2{v.at(5), v.at(6)};
                // The centre lies on the chord's perpendicular bisector, k half-chords from its
                // middle, on the side the two flags choose. From (0, 0) to (6, 0) with r = 5,
                // large 0 and sweep 1: h2 = 9, k = 4/3 and the centre is (3, 4). The max() keeps
                // rounding from giving the root of a negative number when the chord is a full
                // diameter.
                const double r = v.at(0), hx = (p1.x - p2.x) / 2, hy = (p1.y - p2.y) / 2, h2 = hx * hx + hy * hy;
                const bool large = v.at(3) == 1, sweep = v.at(4) == 1;
                const double k = std::sqrt(std::max(0.0, (r * r - h2) / h2)) * (large == sweep ? -1 : 1);
                const point c{k * hy + (p1.x + p2.x) / 2, -k * hx + (p1.y + p2.y) / 2};
                const double a1 = std::atan2(p1.y - c.y, p1.x - c.x), a2 = std::atan2(p2.y - c.y, p2.x - c.x);
                // The difference of two atan2 angles may have the wrong sign for the sweep flag; a
                // full turn puts it right. From 170 to -170 degrees with sweep set, -340 becomes
                // 20.
                double turn = a2 - a1;
                if (sweep && turn < 0) turn += 2 * pi;
                if (!sweep && turn > 0) turn -= 2 * pi;
                t.arc(c, r, a1, turn);
                break;
            }
            default: ADD_FAILURE() << "command " << c.letter;
        }
    }
}

element parsed(const std::string& document) {
    std::string error;
    std::optional<element> root = svg_check::parse(document, error);
    // A document that does not parse is reported here and read on as an empty element, so the
    // reader returns no traces instead of failing on a missing root.
    EXPECT_TRUE(root) << error;
    return root.value_or(element{});
}

// The --svg drawing: its groups are features, its elements circles, lines, rectangles and paths.
std::vector<trace> read_svg(const backends::drawing& d) {
    const std::map<std::string, std::string> operation_of = {{"outline", "cut"},     {"holes", "cut"},
                                                             {"guide-lines", "score"}, {"divider", "score"},
                                                             {"label", "engrave"}};
    std::vector<trace> out;
    tracer t(out);
    for (const element& g : parsed(backends::svg_sheet(d)).children) {
        auto op = operation_of.find(g.attribute("id").value_or(""));
        // A group without an operation, such as the grid's, is passed over.
        if (op == operation_of.end()) continue;
        for (const element& e : g.children) {
            auto n = [&e](const char* name) { return e.number(name).value_or(std::nan("")); };
            if (e.name == "circle") {
                t.move(op->second, {n("cx") + n("r"), n("cy")});
                t.arc({n("cx"), n("cy")}, n("r"), 0, 2 * pi);
            } else if (e.name == "line") {
                t.move(op->second, {n("x1"), n("y1")});
                t.line({n("x2"), n("y2")});
            } else if (e.name == "rect") {
                const double x0 = n("x"), y0 = n("y"), x1 = x0 + n("width"), y1 = y0 + n("height");
                // Without rx the corners are square: with k = 0 each arc below only adds its
                // corner point again.
                const double k = e.number("rx").value_or(0);
                t.move(op->second, {x0 + k, y0});
                t.line({x1 - k, y0}), t.arc({x1 - k, y0 + k}, k, -pi / 2, pi / 2);
                t.line({x1, y1 - k}), t.arc({x1 - k, y1 - k}, k, 0, pi / 2);
                t.line({x0 + k, y1}), t.arc({x0 + k, y1 - k}, k, pi / 2, pi / 2);
                t.line({x0, y0 + k}), t.arc({x0 + k, y0 + k}, k, pi, pi / 2);
            } else if (e.name == "path") {
                trace_path_data(t, op->second, e.attribute("d").value_or(""));
            } else {
                ADD_FAILURE() << "element " << e.name;
            }
        }
    }
    return out;
}

// The cut SVG: its groups are operations, its elements paths.
std::vector<trace> read_cut_svg(const backends::drawing& d) {
    std::vector<trace> out;
    tracer t(out);
    for (const element& g : parsed(backends::cut_svg(d, backends::cut_order(d.shapes))).children) {
        // The group's id is taken as the operation itself, so a wrong id shows in the test's
        // counts by operation.
        for (const element& e : g.children) trace_path_data(t, g.attribute("id").value_or(""), e.attribute("d").value_or(""));
    }
    return out;
}

// The slack of a millionth of a millimetre takes up the rounding of arc ends worked out through
// cosine and sine.
bool meet(point a, point b) { return std::hypot(a.x - b.x, a.y - b.y) <= 1e-6; }

// The DXF read by ezdxf. The outline is written as lines and arcs end to end, so consecutive
// lines and arcs on the cut layer that meet are one trace; DXF arcs have no direction, so an
// arc joins at whichever end meets.
std::vector<trace> read_dxf(const backends::drawing& d) {
    const std::map<std::string, std::string> operation_of = {{"CUT", "cut"}, {"SCORE", "score"}, {"ENGRAVE", "engrave"}};
    std::vector<trace> out;
    test_support::scratch_dir dir;
    std::string error;
    const std::string path = (dir / "sheet.dxf").string();
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before it is read back.
    std::ofstream(path) << backends::dxf_sheet(d, backends::cut_order(d.shapes), describe({}));
    std::optional<dxf_check::reading> r = dxf_check::read(path, a4.size.Y, error);
    EXPECT_TRUE(r) << error;
    if (!r) return out;
    tracer t(out);
    std::string previous_layer;
    bool chainable = false;
    for (const dxf_check::entity& e : r->entities) {
        // An unknown layer is kept as "?" rather than dropped, so that it upsets the counts by
        // operation.
        const std::string op = operation_of.count(e.layer) ? operation_of.at(e.layer) : "?";
        const std::vector<double>& v = e.numbers;
        // chainable is tested first and starts false, which keeps t.at() from being called before
        // there is any trace.
        auto continues = [&](point p) { return chainable && e.layer == previous_layer && meet(t.at(), p); };
        if (e.type == "LINE") {
            const point a{v.at(0), v.at(1)}, b{v.at(2), v.at(3)};
            if (!continues(a) && !continues(b)) t.move(op, a);
            // Goes to whichever end the pen is not at. With the pen at b, the line is followed
            // backwards to a; after the move above it goes from a to b.
            t.line(meet(t.at(), a) ? b : a);
        } else if (e.type == "ARC") {
            const point c{v.at(0), v.at(1)};
            const double r = v.at(2), a1 = v.at(3), sweep = v.at(4);
            const point from{c.x + r * std::cos(a1), c.y + r * std::sin(a1)};
            const point to{c.x + r * std::cos(a1 + sweep), c.y + r * std::sin(a1 + sweep)};
            // The pen is at the arc's far end, so the arc is followed backwards: one from 0
            // through 90 degrees is traced from 90 with a sweep of -90.
            if (continues(to)) {
                t.arc(c, r, a1 + sweep, -sweep);
            } else {
                if (!continues(from)) t.move(op, from);
                t.arc(c, r, a1, sweep);
            }
        } else if (e.type == "CIRCLE") {
            t.move(op, {v.at(0) + v.at(2), v.at(1)});
            t.arc({v.at(0), v.at(1)}, v.at(2), 0, 2 * pi);
        } else if (e.type == "POLYLINE") {
            t.move(op, {v.at(0), v.at(1)});
            // The numbers are x and y in turn, the first pair already used by the move.
            for (size_t i = 2; i + 1 < v.size(); i += 2) t.line({v[i], v[i + 1]});
            if (e.closed) t.close();
        } else {
            ADD_FAILURE() << "entity " << e.type;
        }
        // Only the outline is written as several entities; the score's lines and arcs, one entity
        // each, may meet end to end in cut order and still be figures of their own.
        chainable = (e.type == "LINE" || e.type == "ARC") && e.layer == "CUT";
        previous_layer = e.layer;
    }
    return out;
}

// The vector PDF's page content: after its one transformation, paths of m, l, c and h in
// millimetres, each feature's runs marked as optional content of that feature's group.
std::vector<trace> read_vector_pdf(const backends::drawing& d) {
    const char* operation_of_feature[] = {"cut", "cut", "score", "score", "engrave", ""};  // design::feature order
    std::vector<trace> out;
    tracer t(out);
    std::istringstream content(backends::pdf_page_content(d));
    std::vector<double> v;
    std::string op;
    // PDF puts operands before their operator, so numbers gather in v until an operator takes
    // them.
    for (std::string token; content >> token;) {
        if (token.rfind("/oc", 0) == 0) {
            // The digits after "/oc" are the index of the feature: "/oc4" gives "engrave". An
            // index past the table gives "?", which no design trace has.
            const size_t group = std::stoul(token.substr(3));
            op = group < std::size(operation_of_feature) ? operation_of_feature[group] : "?";
        } else if (token[0] == '/' || token == "BDC" || token == "EMC") {
            continue;  // the marks around each run of a group's shapes
        } else if (std::isdigit(static_cast<unsigned char>(token[0])) || token[0] == '-' || token[0] == '.') {
            v.push_back(std::stod(token));
        } else {
            // False inside the grid's group and before the first mark. The end of a run does not
            // reset op; it holds until the next mark.
            const bool drawn = !op.empty();
            if (token == "m" && drawn) t.move(op, {v.at(0), v.at(1)});
            if (token == "l" && drawn) t.line({v.at(0), v.at(1)});
            if (token == "c" && drawn) t.cubic({v.at(0), v.at(1)}, {v.at(2), v.at(3)}, {v.at(4), v.at(5)});
            if (token == "h" && drawn) t.close();
            if (token == "re") ADD_FAILURE() << "a rectangle outside the grid";
            // Cleared after every operator, also those not traced here, or their operands would be
            // taken for the next one's coordinates.
            v.clear();
        }
    }
    return out;
}

// ---- Comparison ----

// The distance from a point to the nearest of a trace's segments, when within `reach`.
class nearness {
public:
    static constexpr double reach = 0.25;  // mm, the cells' size

    // Enters each segment in every cell its bounding box touches, so a lookup cannot miss one that
    // crosses a cell without ending in it. Only a reference to the points is kept, so they must
    // outlive this object.
    explicit nearness(const std::vector<point>& points) : points_(points) {
        for (size_t i = 0; i + 1 < points.size(); ++i) {
            const point a = points[i], b = points[i + 1];
            for (long cx = cell(std::min(a.x, b.x)); cx <= cell(std::max(a.x, b.x)); ++cx) {
                for (long cy = cell(std::min(a.y, b.y)); cy <= cell(std::max(a.y, b.y)); ++cy) cells_[key(cx, cy)].push_back(i);
            }
        }
    }
    // Infinity beyond `reach`.
    double distance(point p) const {
        double best = std::numeric_limits<double>::infinity();
        // A cell is as wide as `reach`, so whatever lies within reach of p is in its own cell or
        // one of the eight around it. With p.x = 0.24 in cell 0, a segment at 0.30 is found in
        // cell 1.
        for (long cx = cell(p.x) - 1; cx <= cell(p.x) + 1; ++cx) {
            for (long cy = cell(p.y) - 1; cy <= cell(p.y) + 1; ++cy) {
                auto it = cells_.find(key(cx, cy));
                if (it == cells_.end()) continue;
                for (size_t i : it->second) best = std::min(best, to_segment(p, points_[i], points_[i + 1]));
            }
        }
        // The nine cells may also hold segments farther off than `reach`, but not surely the
        // nearest of them, so such a distance is not given.
        return best <= reach ? best : std::numeric_limits<double>::infinity();
    }

private:
    // floor() rather than a plain cast, which would put -0.1 and 0.1 both in cell 0 and make that
    // cell twice as wide.
    static long cell(double v) { return long(std::floor(v / reach)); }
    // Should two cells share a key, the lookup only measures some more segments; it never loses
    // one.
    static long long key(long cx, long cy) { return (long long)(cx) * 1000003 + cy; }
    static double to_segment(point p, point a, point b) {
        const point ab = b - a;
        const double len2 = dot(ab, ab);
        // The clamp keeps the foot of the perpendicular on the segment. A segment of no length, as
        // a repeated point makes, is measured from its one point instead of dividing by zero.
        const double t = len2 > 0 ? std::clamp(dot(p - a, ab) / len2, 0.0, 1.0) : 0;
        const point q = a + t * ab;
        return std::hypot(p.x - q.x, p.y - q.y);
    }

    const std::vector<point>& points_;
    std::unordered_map<long long, std::vector<size_t>> cells_;
};

// The farthest either trace strays from the other.
double hausdorff(const trace& a, const trace& b) {
    double worst = 0;
    // Both directions are needed: each point of a half circle lies on the full one, and only the
    // way back shows the missing half. A trace of a single point has no segments, so its distance
    // comes out as infinity.
    for (auto [from, to] : {std::pair{&a, &b}, std::pair{&b, &a}}) {
        const nearness n(to->points);
        for (point p : from->points) worst = std::max(worst, n.distance(p));
    }
    return worst;
}

// The limits start inside out, so the first point sets all four.
struct box_of {
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    explicit box_of(const trace& t) {
        for (point p : t.points) x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    // The largest shift of any side, a cheap measure for pairing traces before the costly
    // comparison of their points.
    double distance(const box_of& o) const {
        return std::max({std::abs(x0 - o.x0), std::abs(y0 - o.y0), std::abs(x1 - o.x1), std::abs(y1 - o.y1)});
    }
};

// One output and the way back from it to traces. available() lets a reader that depends on
// something installed have its tests skipped instead of failed.
struct vector_reader {
    const char* name;
    std::vector<trace> (*read)(const backends::drawing&);
    bool (*available)();
};

bool always() { return true; }

const vector_reader readers[] = {
    {"svg", read_svg, always},
    {"cut_svg", read_cut_svg, always},
    {"dxf", read_dxf, dxf_check::available},
    {"vector_pdf", read_vector_pdf, always},
};

// A sheet to draw, with its label in the font or in the built-in face.
struct sheet_case {
    int layer;
    bool with_font;
};

void PrintTo(const vector_reader& r, std::ostream* os) { *os << r.name; }
void PrintTo(const sheet_case& c, std::ostream* os) {
    *os << "layer " << c.layer << (c.with_font ? "" : " in the built-in face");
}

class vector_outputs : public testing::TestWithParam<std::tuple<vector_reader, sheet_case>> {};

// Strokes within 0.001 mm (arcs as cubics, 4 decimals); the label's outlines within the DXF's
// flattening of 0.01 mm, with the samples' own chords.
TEST_P(vector_outputs, trace_the_designs_shapes) {
    const auto [reader, c] = GetParam();
    if (!reader.available()) GTEST_SKIP() << reader.name << "'s reader is not installed";
    // Stays null for the built-in face, which design_traces() takes as the sign to trace the
    // bitmap cells.
    std::unique_ptr<text::truetype_face> face;
    if (c.with_font) {
        text::loaded_face f = text::load_font_face(iosevka, label_em * label_grid);
        ASSERT_TRUE(face = std::move(f.face)) << f.status.message();
    }
    const std::vector<shape> shapes = sheet_shapes(c.layer);
    const test_support::laid_out_sheet sheet = test_support::laid_out(shapes, c.with_font ? iosevka : "");
    const std::vector<trace> want = design_traces(shapes, face.get()), got = reader.read(sheet.drawing());

    // The loop below starts from the design's traces and would not notice extra ones in the
    // output; the counts do. They are only expected, not asserted, so the shapes are still
    // compared when the counts differ.
    std::map<std::string, size_t> wanted, read;
    for (const trace& t : want) ++wanted[t.operation];
    for (const trace& t : got) ++read[t.operation];
    EXPECT_EQ(read, wanted);
    // Each output trace is used once, so one figure cannot answer for two shapes of the design.
    std::vector<bool> used(got.size());
    for (size_t i = 0; i < want.size(); ++i) {
        const box_of box(want[i]);
        // got.size() stands for none found yet. Among the unused traces of the same operation, the
        // one whose bounding box is closest is taken, so the order in which an output writes its
        // figures does not matter.
        size_t best = got.size();
        for (size_t j = 0; j < got.size(); ++j) {
            if (used[j] || got[j].operation != want[i].operation) continue;
            if (best == got.size() || box_of(got[j]).distance(box) < box_of(got[best]).distance(box)) best = j;
        }
        ASSERT_LT(best, got.size()) << "no trace left for shape " << i;
        used[best] = true;
        // Only the label gets the wider limit, the flattening tolerance plus the 0.001 mm that
        // everything else must keep.
        const double tolerance = want[i].operation == "engrave" ? backends::glyph_tolerance + 0.001 : 0.001;
        EXPECT_LE(hausdorff(want[i], got[best]), tolerance)
            << want[i].operation << " shape " << i << " from (" << want[i].points[0].x << ", " << want[i].points[0].y << ")";
    }
}

// Four readers by six sheets make 24 tests, each output checked on all five layers and on layer 2
// once more in the built-in face.
INSTANTIATE_TEST_SUITE_P(
    layers, vector_outputs,
    testing::Combine(testing::ValuesIn(readers),
                     testing::Values(sheet_case{0, true}, sheet_case{1, true}, sheet_case{2, true}, sheet_case{3, true},
                                     sheet_case{4, true}, sheet_case{2, false})),
    [](const auto& info) {
        // Test names must be unique and hold only letters, digits and underscores. Layer 2 comes
        // twice, so its second case needs the suffix, as in svg_layer_2_built_in_face.
        const sheet_case& c = std::get<1>(info.param);
        return std::string(std::get<0>(info.param).name) + "_layer_" + std::to_string(c.layer) +
               (c.with_font ? "" : "_built_in_face");
    });

}  // namespace
