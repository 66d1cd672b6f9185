#include "raster/rasterizer.hpp"

#include <algorithm>
#include <cmath>

namespace raster {

namespace {

// Coverage below this is rounding noise left by edges that cancel out.
constexpr double negligible = 1e-9;

double x_at(point a, point b, double y) { return a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y); }
double y_at(point a, point b, double x) { return a.y + (x - a.x) * (b.y - a.y) / (b.x - a.x); }

// The edge from a down to b (a.y < b.y).
rasterizer::edge edge_from(point a, point b, double dir) { return {a.x, a.y, b.x, b.y, (b.x - a.x) / (b.y - a.y), dir}; }

}  // namespace

rasterizer::rasterizer(int width, int height)
    : width_(width), height_(height), area_(width + 1), cover_(width + 1), seen_(width + 1) {}

bool rasterizer::inside(point v) const { return v.x >= 0 && v.x <= width_ && v.y >= 0 && v.y <= height_; }

// An edge within the page: clamping would leave it as it is.
void rasterizer::add_unclipped(std::vector<edge>& out, point p, point q) {
    if (p.y < q.y) out.push_back(edge_from(p, q, 1));
    if (q.y < p.y) out.push_back(edge_from(q, p, -1));
}

// Clips the edge to the page's rows, then splits it where it crosses the page's left or
// right side: a piece left of the page acts on the page exactly as its projection onto
// x = 0 does, and a piece right of it does not act at all, so both are clamped.
void rasterizer::add_edge(std::vector<edge>& out, point p, point q) const {
    if (inside(p) && inside(q)) return add_unclipped(out, p, q);
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(q.x) || !std::isfinite(q.y)) return;
    if (p.y == q.y) return;
    double dir = q.y > p.y ? 1 : -1;
    point a = p.y < q.y ? p : q, b = p.y < q.y ? q : p;
    if (b.y <= 0 || a.y >= height_) return;
    if (a.y < 0) a = {x_at(a, b, 0), 0};
    if (b.y > height_) b = {x_at(a, b, height_), double(height_)};
    double splits[2];
    int n = 0;
    for (double side : {0.0, double(width_)}) {
        if ((a.x - side) * (b.x - side) < 0) splits[n++] = y_at(a, b, side);
    }
    if (n == 2 && splits[0] > splits[1]) std::swap(splits[0], splits[1]);
    point from = a;
    for (int i = 0; i < n; ++i) {
        point at = {x_at(a, b, splits[i]), splits[i]};
        add_clamped(out, from, at, dir);
        from = at;
    }
    add_clamped(out, from, b, dir);
}

void rasterizer::add_clamped(std::vector<edge>& out, point a, point b, double dir) const {
    if (a.y >= b.y) return;
    auto clamp = [this](double x) { return std::clamp(x, 0.0, double(width_)); };
    out.push_back(edge_from({clamp(a.x), a.y}, {clamp(b.x), b.y}, dir));
}

// Adds the part of edge e inside row `row` to the row's cells.
void rasterizer::accumulate(const edge& e, int row) {
    double ya = std::max(e.y0, double(row)), yb = std::min(e.y1, double(row + 1));
    if (yb <= ya) return;
    double xa = ya == e.y0 ? e.x0 : e.x0 + (ya - e.y0) * e.dxdy;
    double xb = yb == e.y1 ? e.x1 : e.x0 + (yb - e.y0) * e.dxdy;
    if (xa <= xb) {
        accumulate_piece(xa, ya, xb, yb, e.dir);
    } else {
        accumulate_piece(xb, yb, xa, ya, e.dir);
    }
}

// A piece within one row from its left end (xl, yl) to its right end (xr, yr). In each cell
// it crosses it leaves `cover`, its height there, which reaches every pixel to its right,
// and `area`, the part of that height's band to its right inside the cell.
void rasterizer::accumulate_piece(double xl, double yl, double xr, double yr, double dir) {
    auto add = [&](int cell, double x0, double x1, double height) {
        if (!seen_[cell]) {
            seen_[cell] = true;
            touched_.push_back(cell);
        }
        area_[cell] += dir * height * (cell + 1 - (x0 + x1) / 2);
        cover_[cell] += dir * height;
    };
    int first = floor_int(xl);
    if (xr <= first + 1) return add(std::min(first, width_), xl, xr, std::abs(yr - yl));
    double slope = (yr - yl) / (xr - xl);
    double x = xl, y = yl;
    for (int cell = first; x < xr; ++cell) {
        double nx = std::min(double(cell + 1), xr);
        double ny = nx == xr ? yr : yl + (nx - xl) * slope;
        add(cell, x, nx, std::abs(ny - y));
        x = nx;
        y = ny;
    }
}

void rasterizer::sweep(int row, coverage_sink& sink) {
    std::sort(touched_.begin(), touched_.end());
    runs_.clear();
    double acc = 0;
    for (size_t i = 0; i < touched_.size(); ++i) {
        int x = touched_[i];
        double here = std::abs(acc + area_[x]);
        if (x < width_ && here > negligible) runs_.push_back({x, 1, std::min(here, 1.0)});
        acc += cover_[x];
        area_[x] = cover_[x] = 0;
        seen_[x] = false;
        int next = i + 1 < touched_.size() ? touched_[i + 1] : width_;
        if (next > x + 1 && std::abs(acc) > negligible) {
            runs_.push_back({x + 1, next - x - 1, std::min(std::abs(acc), 1.0)});
        }
    }
    touched_.clear();
    if (!runs_.empty()) sink.cover(row, runs_);
}

std::vector<rasterizer::edge> rasterizer::edges_of(const std::vector<std::vector<point>>& polygons) const {
    std::vector<edge> edges;
    // Each point starts one edge, unless the page's sides split it: one allocation, no growth.
    size_t points = 0;
    for (const auto& poly : polygons) points += poly.size();
    edges.reserve(points);
    for (const auto& poly : polygons) {
        // Most polygons lie within the page: each point is tested once, not once for each of
        // its two edges.
        bool within = std::all_of(poly.begin(), poly.end(), [this](point v) { return inside(v); });
        for (size_t i = 0; i < poly.size(); ++i) {
            point p = poly[i], q = i + 1 < poly.size() ? poly[i + 1] : poly[0];
            if (within) {
                add_unclipped(edges, p, q);
            } else {
                add_edge(edges, p, q);
            }
        }
    }
    return edges;
}

void rasterizer::fill(const std::vector<edge>& edges, coverage_sink& sink, int row_begin, int row_end,
                      const char* skip) {
    // Edges keep their own ends whatever the range, so that each row is accumulated alike.
    auto in_range = [&](const edge& e) { return e.y1 > row_begin && e.y0 < row_end; };
    // The edges reaching the range, gathered in one pass over all of them, and their extent.
    reaching_.clear();
    double top = row_end, bottom = row_begin;
    for (const edge& e : edges) {
        if (!in_range(e)) continue;
        reaching_.push_back(&e);
        top = std::min(top, e.y0), bottom = std::max(bottom, e.y1);
    }
    if (reaching_.empty()) return;
    // Then in order of the first row of the range they reach: a counting sort over the rows.
    auto first_of = [row_begin](const edge& e) { return std::max(int(e.y0), row_begin); };
    int first_row = std::max(int(top), row_begin), last_row = std::min(row_end, int(std::ceil(bottom)));
    starts_.assign(size_t(last_row - first_row + 2), 0);
    for (const edge* e : reaching_) ++starts_[size_t(first_of(*e) - first_row + 1)];
    for (size_t r = 1; r < starts_.size(); ++r) starts_[r] += starts_[r - 1];
    by_row_.resize(reaching_.size());
    next_slot_.assign(starts_.begin(), starts_.end() - 1);
    for (const edge* e : reaching_) by_row_[next_slot_[size_t(first_of(*e) - first_row)]++] = e;
    active_.clear();
    for (int row = first_row; row < last_row; ++row) {
        for (uint32_t i = starts_[size_t(row - first_row)]; i < starts_[size_t(row - first_row + 1)]; ++i) {
            active_.push_back(by_row_[i]);
        }
        if (active_.empty()) continue;
        bool wanted = !skip || !skip[row - row_begin];
        if (wanted) {
            for (const edge* e : active_) accumulate(*e, row);
        }
        std::erase_if(active_, [row](const edge* e) { return e->y1 <= row + 1; });
        if (wanted) sweep(row, sink);
    }
}

}  // namespace raster
