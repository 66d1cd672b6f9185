#include "geometry/sampled_fill.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <optional>

#include "geometry/flatten.hpp"

namespace geometry {

namespace {

struct crossing {
    double x;
    int winding;  // +1 where the edge runs down, -1 where it runs up
};

// An edge of a polygon across the centres of rows [from, to).
struct edge {
    int from, to;
    double x, dx;  // where it crosses row `from`'s centre, and how far it moves a row down
    int winding;
};

// The rows of lines `dy` apart from `top`, line j at top + (j + 1/2) dy.
struct lines {
    double top, dy;
    int rows;
};

// The first index whose sample, at (index + 1/2) steps from `origin`, lies at or after v,
// within [0, count].
int first_at_or_after(double v, double origin, double step, int count) {
    const double i = std::clamp((v - origin) / step - 0.5, -1.0, double(count));
    const int down = int(i);  // toward zero
    return std::max(0, down + (down < i));
}

// The edges of the polygons that cross a row's centre: at or below the edge's upper end and
// above its lower end.
std::vector<edge> edges_across(const polygons& polys, const lines& l) {
    std::vector<edge> out;
    for (const std::vector<point>& poly : polys) {
        for (size_t k = 0; k < poly.size(); ++k) {
            const point a = poly[k], b = poly[(k + 1) % poly.size()];
            const int from = first_at_or_after(std::min(a.y, b.y), l.top, l.dy, l.rows);
            const int to = first_at_or_after(std::max(a.y, b.y), l.top, l.dy, l.rows);
            if (from == to) continue;
            const double slope = (b.x - a.x) / (b.y - a.y), y = l.top + (from + 0.5) * l.dy;
            out.push_back({from, to, a.x + (y - a.y) * slope, slope * l.dy, b.y > a.y ? 1 : -1});
        }
    }
    return out;
}

// Calls span(row, x0, x1) for every run of a row's centre line that the polygons cover by
// the non-zero rule, along each row in turn.
template <typename F>
void each_span(const polygons& polys, const lines& l, F&& span) {
    if (l.rows <= 0) return;
    // The crossings bucketed by row: counted, then placed.
    const std::vector<edge> edges = edges_across(polys, l);
    std::vector<size_t> start(size_t(l.rows) + 1);
    for (const edge& e : edges) {
        for (int row = e.from; row < e.to; ++row) ++start[size_t(row) + 1];
    }
    for (size_t r = 1; r < start.size(); ++r) start[r] += start[r - 1];
    std::vector<crossing> crossings(start.back());
    std::vector<size_t> next(start.begin(), start.end() - 1);
    for (const edge& e : edges) {
        double x = e.x;
        for (int row = e.from; row < e.to; ++row, x += e.dx) crossings[next[size_t(row)]++] = {x, e.winding};
    }
    for (int row = 0; row < l.rows; ++row) {
        auto first = crossings.begin() + long(start[size_t(row)]), last = crossings.begin() + long(start[size_t(row) + 1]);
        std::sort(first, last, [](const crossing& a, const crossing& b) { return a.x < b.x; });
        int winding = 0;
        double from = 0;
        for (auto c = first; c != last; ++c) {
            if (winding == 0) from = c->x;
            winding += c->winding;
            if (winding == 0) span(row, from, c->x);
        }
    }
}

std::optional<box> box_of(const polygons& polys) {
    std::optional<box> b;
    for (const auto& poly : polys) {
        for (point p : poly) {
            if (!b) b = box{p.x, p.y, p.x, p.y};
            b = box{std::min(b->x0, p.x), std::min(b->y0, p.y), std::max(b->x1, p.x), std::max(b->y1, p.y)};
        }
    }
    return b;
}

}  // namespace

polygons polygons_of(const std::vector<quad_contour>& contours, double tolerance) {
    constexpr box everywhere{-HUGE_VAL, -HUGE_VAL, HUGE_VAL, HUGE_VAL};
    polygons out;
    for (const quad_contour& c : contours) append_contour(out.emplace_back(), c, everywhere, tolerance);
    return out;
}

sampled_fill::sampled_fill(const polygons& fill, const sample_grid& g)
    : rows_(std::max(g.rows, 0)), stride_((size_t(std::max(g.columns, 0)) + 63) / 64), bits_(stride_ * size_t(std::max(g.rows, 0))) {
    if (bits_.empty()) return;
    each_span(fill, {g.top, g.dy, g.rows}, [&](int row, double x0, double x1) {
        const int from = first_at_or_after(x0, g.left, g.dx, g.columns), to = first_at_or_after(x1, g.left, g.dx, g.columns);
        uint64_t* words = bits_.data() + size_t(row) * stride_;
        for (int i = from; i < to;) {
            const int bit = i % 64, n = std::min(64 - bit, to - i);
            words[i / 64] |= (n == 64 ? ~uint64_t(0) : (uint64_t(1) << n) - 1) << bit;
            i += n;
        }
        count_ += to - from;
    });
}

int64_t sampled_fill::common(const sampled_fill& other) const {
    int64_t n = 0;
    for (size_t k = 0; k < std::min(bits_.size(), other.bits_.size()); ++k) n += std::popcount(bits_[k] & other.bits_[k]);
    return n;
}

sampled_fill sampled_fill::grown() const {
    const size_t rows = size_t(rows_), w = stride_;
    auto word = [&](size_t row, size_t k) { return row < rows && k < w ? bits_[row * w + k] : 0; };
    sampled_fill out;
    out.rows_ = rows_, out.stride_ = w, out.bits_.resize(bits_.size());
    for (size_t row = 0; row < rows; ++row) {
        for (size_t k = 0; k < w; ++k) {
            const uint64_t b = word(row, k);
            out.bits_[row * w + k] = b | b << 1 | word(row, k - 1) >> 63 | b >> 1 | word(row, k + 1) << 63 | word(row - 1, k) | word(row + 1, k);
            out.count_ += std::popcount(out.bits_[row * w + k]);
        }
    }
    return out;
}

spread spread_of(const polygons& fill, double step) {
    const std::optional<box> b = box_of(fill);
    if (!b) return {};
    const double top = std::floor(b->y0 / step);
    // Each span weighs its length at its row's centre; from the box's corner, so that the
    // squares keep their precision.
    double length = 0, x = 0, xx = 0, y = 0, yy = 0;
    each_span(fill, {top * step, step, int(std::ceil(b->y1 / step) - top)}, [&](int row, double x0, double x1) {
        const double u0 = x0 - b->x0, u1 = x1 - b->x0, v = top * step + (row + 0.5) * step - b->y0, l = u1 - u0;
        length += l, x += (u1 * u1 - u0 * u0) / 2, xx += (u1 * u1 * u1 - u0 * u0 * u0) / 3, y += l * v, yy += l * v * v;
    });
    if (length <= 0) return {};
    const point mean{x / length, y / length};
    auto deviation = [length](double squares, double m) { return std::sqrt(std::max(0.0, squares / length - m * m)); };
    return {length * step, {b->x0 + mean.x, b->y0 + mean.y}, {deviation(xx, mean.x), deviation(yy, mean.y)}};
}

}  // namespace geometry
