/*
 * Turns a design's shapes, or a label's glyph contours, into the sequence in which a laser follows
 * them, and holds the style of each operation. cut_order works group by group: it shifts the cut
 * shapes for the kerf, reduces each shape to the points where the machine meets and leaves it, and
 * has short_tour order those points. The index in each visit leads back to the shape, which is
 * reversed if the tour takes it from its end. engraving_order does the same for contours, without
 * groups or kerf. Both start from (0, 0).
 */
#include "backends/cut_operations.hpp"

#include <cmath>
#include <initializer_list>
#include <utility>

#include "backends/cut_tour.hpp"

namespace backends {

namespace {

using design::fcoords;
using design::feature;

struct cut_group {
    std::initializer_list<design::feature> features;
    backends::operation operation;
};

// The order here is the order of the work. Holes and outline are both cuts but stay separate
// groups, so that no tour can cut the outline before the holes inside it. A feature listed in no
// group is left out of the result.
const cut_group groups[] = {
    {{feature::label}, operation::engrave},
    {{feature::guide_lines, feature::divider}, operation::score},
    {{feature::holes}, operation::cut},
    {{feature::outline}, operation::cut},
};

// Where the machine meets a shape and leaves it.
struct ends_of {
    ends operator()(const design::circle& c) const { return closed({c.centre.X + c.radius, c.centre.Y}); }
    ends operator()(const design::line& l) const { return {l.from, l.to, true}; }
    ends operator()(const design::arc& a) const {
        auto at = [&a](double angle) { return fcoords{a.centre.X + a.radius * std::cos(angle), a.centre.Y + a.radius * std::sin(angle)}; };
        return {at(a.a1), at(a.a2), true};
    }
    ends operator()(const design::rectangle& r) const { return closed(r.corner); }
    ends operator()(const design::rounded_rectangle& r) const { return closed({r.corner.X + r.radius, r.corner.Y}); }
    ends operator()(const design::label& l) const { return closed(l.origin); }
    // A closed shape is left where it was met, so turning it would gain nothing; false marks that,
    // where lines and arcs pass true.
    static ends closed(fcoords at) { return {at, at, false}; }
};

// The shape followed from its end to its start.
struct turner {
    void operator()(design::line& l) const { std::swap(l.from, l.to); }
    void operator()(design::arc& a) const { std::swap(a.a1, a.a2); }
    void operator()(auto&) const {}
};

// The cut path of a shape that comes out at its drawn size once the laser has burnt `kerf`
// away, half on each side of the path.
struct offsetter {
    double half;

    // A circle is cut as a hole, so its path shrinks: at a kerf of 0.2, radius 3 becomes 2.9 and
    // burns out to 3.
    void operator()(design::circle& c) const { c.radius -= half; }
    void operator()(design::rounded_rectangle& r) const {
        // The path grows outwards on every side. Adding half to the radius as well keeps the
        // centres of the corner arcs where they were.
        r.corner.X -= half, r.corner.Y -= half, r.size.X += 2 * half, r.size.Y += 2 * half, r.radius += half;
    }
    void operator()(auto&) const {}
};

}  // namespace

const operation_style& style_of(operation op) {
    // Indexed by the value of the operation, so the rows must keep the order of its enumerators.
    static constexpr operation_style styles[] = {
        {"engrave", "ENGRAVE", "#000000", 7},
        {"score", "SCORE", "#0000FF", 5},
        {"cut", "CUT", "#FF0000", 1},
    };
    return styles[int(op)];
}

std::vector<cut_step> cut_order(const std::vector<design::shape>& shapes, double kerf) {
    std::vector<cut_step> order;
    fcoords at = {0, 0};
    for (const cut_group& group : groups) {
        std::vector<design::shape> members;
        std::vector<size_t> indices;
        for (size_t i = 0; i < shapes.size(); ++i) {
            for (feature f : group.features) {
                if (shapes[i].feature == f) members.push_back(shapes[i]), indices.push_back(i);
            }
        }
        if (group.operation == operation::cut) {
            // Done on the copies, before the ends are taken, so that the tour sees the points of
            // the shifted path.
            for (design::shape& s : members) std::visit(offsetter{kerf / 2}, s.geometry);
        }
        std::vector<ends> members_ends;
        for (const design::shape& s : members) members_ends.push_back(std::visit(ends_of{}, s.geometry));
        for (const visit& v : short_tour(members_ends, at)) {
            order.push_back({group.operation, members[v.item], indices[v.item]});
            if (v.turned) std::visit(turner{}, order.back().shape.geometry);
        }
    }
    return order;
}

// The contours of all glyphs are pooled, so the result may move between letters before one is
// complete.
std::vector<geometry::cubic_subpath> engraving_order(const std::vector<text::label_glyph>& glyphs) {
    std::vector<geometry::cubic_subpath> contours;
    for (const text::label_glyph& g : glyphs) contours.insert(contours.end(), g.outline.begin(), g.outline.end());
    std::vector<ends> starts;
    for (const geometry::cubic_subpath& c : contours) starts.push_back(ends_of::closed({c.start.x, c.start.y}));
    fcoords at = {0, 0};
    std::vector<geometry::cubic_subpath> order;
    for (const visit& v : short_tour(starts, at)) order.push_back(contours[v.item]);
    return order;
}

}  // namespace backends
