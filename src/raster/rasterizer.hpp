// Exact-area scan conversion of closed polygons with the non-zero winding rule.
//
// Every pixel's coverage is the fraction of its area inside the polygons, computed in
// double precision from the edges (no sampling, no snapping of coordinates). Cells are
// accumulated one row at a time and swept from left to right, so memory and time grow
// with the length of the edges, not with the area they enclose.
//
// LIMITATIONS
// - The winding number is integrated over each pixel and then clamped to 1, so where two
//   overlapping contours both cross one pixel its coverage is their sum, not their union.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "geometry/point.hpp"

namespace raster {

using geometry::point;

// floor(v) and ceil(v) as integers, for v within int's range: an integer conversion and a
// comparison, where std::floor and std::ceil take a longer sequence on a processor without
// SSE4.1's rounding instructions.
inline int floor_int(double v) {
    int i = int(v);
    return i - (i > v);
}
inline int ceil_int(double v) {
    int i = int(v);
    return i + (i < v);
}

// `count` pixels (count > 0) of a row from column x on, each covered by `coverage`
// (0 < coverage <= 1, up to rounding).
struct coverage_run {
    int x, count;
    double coverage;
};

// Receives the coverage of pixels a row at a time, so that what a sink does once per row
// (finding the row's pixels) is not repeated for each of the row's many short runs.
class coverage_sink {
public:
    // Row y's covered pixels: at least one run, left to right, none overlapping another.
    virtual void cover(int y, std::span<const coverage_run> runs) = 0;

protected:
    ~coverage_sink() = default;
};

// Scan-converts polygons, clipped to a width x height page. It keeps its row buffers
// between calls, so one rasterizer serves all the fills of a page.
class rasterizer {
public:
    rasterizer(int width, int height);

    struct edge {
        double x0, y0, x1, y1;  // y0 < y1
        double dxdy;            // (x1 - x0) / (y1 - y0)
        double dir;             // +1 where the polygon runs downwards, -1 upwards
    };

    // The polygons' edges clipped to the page, to be filled from as often as needed. Edges
    // with a non-finite end are left out.
    std::vector<edge> edges_of(const std::vector<std::vector<point>>& polygons) const;

    // Reports every pixel of rows row_begin to row_end - 1 that the edges cover to `sink`, row
    // by row from the top. Pixels of negligible coverage may be reported or not. A row's
    // coverage does not depend on the range asked for. With `skip`, row r is left out where
    // skip[r - row_begin] is set.
    void fill(const std::vector<edge>& edges, coverage_sink& sink, int row_begin, int row_end,
              const char* skip = nullptr);
    void fill(const std::vector<std::vector<point>>& polygons, coverage_sink& sink) {
        fill(edges_of(polygons), sink, 0, height_);
    }

private:
    bool inside(point v) const;
    static void add_unclipped(std::vector<edge>& out, point p, point q);
    void add_edge(std::vector<edge>& out, point p, point q) const;
    void add_clamped(std::vector<edge>& out, point a, point b, double dir) const;
    void accumulate(const edge& e, int row);
    void accumulate_piece(double xl, double yl, double xr, double yr, double dir);
    void sweep(int row, coverage_sink& sink);

    int width_, height_;
    std::vector<uint32_t> starts_;      // where each row's edges begin in by_row_
    std::vector<uint32_t> next_slot_;
    std::vector<const edge*> reaching_;  // the edges reaching the rows being filled
    std::vector<const edge*> by_row_;   // edges by the row of their top
    std::vector<const edge*> active_;
    std::vector<double> area_, cover_;  // per cell of the current row, indexed 0 to width
    std::vector<char> seen_;
    std::vector<int> touched_;          // cells of the current row with anything in them
    std::vector<coverage_run> runs_;    // the current row's coverage, for the sink
};

}  // namespace raster
