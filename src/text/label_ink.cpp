#include "text/label_ink.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "geometry/sampled_fill.hpp"
#include "text/layout.hpp"

namespace text {

namespace {

using geometry::box;
using geometry::polygons;
using geometry::sample_grid;
using geometry::sampled_fill;

std::string quoted(char c) { return std::string("'") + c + "'"; }
std::string pair(char a, char b) { return quoted(a) + " and " + quoted(b); }

// The glyph as polygons whose chords stray half a sample at most.
polygons polygons_of(const placed_glyph& g, double step) { return geometry::polygons_of(g.contours, step / 2); }

// The box of a glyph's points, control points included: its outline stays inside.
std::optional<box> box_of(const placed_glyph& g) {
    std::optional<box> b;
    auto take = [&b](geometry::point p) {
        if (!b) b = box{p.x, p.y, p.x, p.y};
        b = box{std::min(b->x0, p.x), std::min(b->y0, p.y), std::max(b->x1, p.x), std::max(b->y1, p.y)};
    };
    for (const geometry::quad_contour& c : g.contours) {
        take(c.start);
        for (const geometry::quad_segment& s : c.segments) {
            take(s.to);
            if (s.curved) take(s.control);
        }
    }
    return b;
}

// Samples `step` apart, on multiples of the step, over the box.
sample_grid samples_over(const box& b, double step) {
    const double left = std::floor(b.x0 / step), top = std::floor(b.y0 / step);
    return {left * step, top * step, step, step, int(std::ceil(b.x1 / step) - left), int(std::ceil(b.y1 / step) - top)};
}

struct character_ink {
    double area = 0;                    // in squared steps of the label grid
    std::optional<sampled_fill> shape;  // in the frame of its own spread, when it has ink
    std::optional<sampled_fill> near;   // the shape grown by a sample
};

// The character's glyph alone at the origin, weighed on lines `step` apart; its shape too
// when `shaped`: shape_samples x shape_samples over shape_reach deviations either side of
// the ink's mean, so that the same shape moved or scaled covers the same samples.
character_ink ink_of_character(const truetype_face& face, char c, double step, bool shaped) {
    const std::vector<placed_glyph> g = layout_truetype(face, std::string_view(&c, 1), 0, 0, 0, 0);
    if (g.empty()) return {};
    const polygons fill = polygons_of(g[0], step);
    const geometry::spread ink = geometry::spread_of(fill, step);
    if (!shaped || ink.area == 0) return {ink.area, {}, {}};
    const double dx = 2 * shape_reach * std::max(ink.deviation.x, step) / shape_samples;
    const double dy = 2 * shape_reach * std::max(ink.deviation.y, step) / shape_samples;
    const sample_grid frame{ink.mean.x - shape_samples / 2 * dx, ink.mean.y - shape_samples / 2 * dy, dx, dy, shape_samples, shape_samples};
    const sampled_fill shape(fill, frame);
    return {ink.area, shape, shape.grown()};
}

// The characters whose glyphs must differ: those of every layer's label but the space, and
// the digits of this one.
bool must_differ(char c, const std::string& every_label, const std::string& text) {
    const bool digit = c >= '0' && c <= '9';
    return c != ' ' && (every_label.find(c) != std::string::npos || (digit && text.find(c) != std::string::npos));
}

// Every two of the characters shaped, each differing from the other where it covers what
// the other does not come within a sample of. Every layer's label weighs the same pairs,
// so that a font is refused for all of them alike, for one reason.
void weigh_differences(const std::map<char, character_ink>& inks, label_ink& out) {
    for (auto a = inks.begin(); a != inks.end(); ++a) {
        for (auto b = std::next(a); b != inks.end(); ++b) {
            const character_ink &p = a->second, &q = b->second;
            if (!p.shape || !q.shape) continue;
            const int64_t beyond = p.shape->count() - p.shape->common(*q.near) + q.shape->count() - q.shape->common(*p.near);
            const double difference = double(beyond) / double(std::max(p.shape->count(), q.shape->count()));
            if (difference < out.least_difference) out.least_difference = difference, out.most_alike = pair(a->first, b->first);
        }
    }
}

// Every two glyphs of the label whose boxes meet, filled over the part they share.
void weigh_overlaps(const truetype_face& face, const design::label& l, const std::map<char, character_ink>& inks, double step,
                    label_ink& out) {
    const std::vector<placed_glyph> placed =
        layout_truetype(face, l.text, l.origin.X * design::label_grid, l.origin.Y * design::label_grid, 0, 0);
    std::vector<std::optional<box>> boxes;
    for (const placed_glyph& g : placed) boxes.push_back(box_of(g));
    for (size_t i = 0; i < placed.size(); ++i) {
        for (size_t j = i + 1; j < placed.size(); ++j) {
            if (!boxes[i] || !boxes[j]) continue;
            const box shared{std::max(boxes[i]->x0, boxes[j]->x0), std::max(boxes[i]->y0, boxes[j]->y0),
                             std::min(boxes[i]->x1, boxes[j]->x1), std::min(boxes[i]->y1, boxes[j]->y1)};
            const double lesser = std::min(inks.at(l.text[i]).area, inks.at(l.text[j]).area);
            if (shared.x0 >= shared.x1 || shared.y0 >= shared.y1 || lesser == 0) continue;
            const sample_grid grid = samples_over(shared, step);
            const sampled_fill a(polygons_of(placed[i], step), grid), b(polygons_of(placed[j], step), grid);
            const double overlap = double(a.common(b)) * step * step / lesser;
            if (overlap > out.most_overlap) out.most_overlap = overlap, out.most_overlapping = pair(l.text[i], l.text[j]);
        }
    }
}

}  // namespace

label_ink ink_of(const truetype_face& face, const design::label& l) {
    const double step = l.em * design::label_grid / samples_per_em;
    const std::string every_label = design::label_characters();
    std::map<char, character_ink> inks;
    for (char c : every_label + l.text) {
        const bool differs = must_differ(c, every_label, l.text);
        if (!inks.count(c) && (differs || l.text.find(c) != std::string::npos)) inks[c] = ink_of_character(face, c, step, differs);
    }
    label_ink out;
    for (char c : l.text) {
        const double ink = inks[c].area / (step * step * samples_per_em * samples_per_em);
        if (c != ' ' && ink < out.least_ink) out.least_ink = ink, out.faintest = quoted(c);
    }
    weigh_differences(inks, out);
    weigh_overlaps(face, l, inks, step, out);
    return out;
}

io::status check_ink(const truetype_face& face, const design::label& l) {
    const label_ink ink = ink_of(face, l);
    if (!face.status().ok()) return face.status();
    if (ink.least_ink < least_ink) return io::status::failure("the glyph for " + ink.faintest + " has almost no ink");
    if (ink.least_difference < least_difference) return io::status::failure(ink.most_alike + " are drawn alike");
    if (ink.most_overlap > most_overlap) return io::status::failure("the glyphs for " + ink.most_overlapping + " run together");
    return {};
}

}  // namespace text
