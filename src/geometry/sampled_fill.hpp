// Closed polygons filled by the non-zero rule, weighed by samples: cheap enough to measure
// and compare the ink of glyphs, too coarse to draw them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "geometry/outline.hpp"
#include "geometry/point.hpp"

namespace geometry {

// Polygons, each closed by the edge from its last point back to its first.
using polygons = std::vector<std::vector<point>>;

// The contours as polygons, their curves replaced by chords within `tolerance`.
polygons polygons_of(const std::vector<quad_contour>& contours, double tolerance);

// `columns` x `rows` samples, sample (i, j) at (left + (i + 1/2) dx, top + (j + 1/2) dy).
struct sample_grid {
    double left, top, dx, dy;
    int columns, rows;
};

// Which samples of a grid the fill covers. A sample on an edge is inside when the fill lies
// to its right or below it.
class sampled_fill {
public:
    sampled_fill(const polygons& fill, const sample_grid& grid);

    // How many samples are inside.
    int64_t count() const { return count_; }
    // How many samples are inside both this and `other`, which has the same grid's size.
    int64_t common(const sampled_fill& other) const;
    // The fill with the four neighbours of each of its samples inside: what it covers moved by
    // a sample either way.
    sampled_fill grown() const;

private:
    sampled_fill() = default;

    int rows_ = 0;
    size_t stride_ = 0;           // words a row
    std::vector<uint64_t> bits_;  // row by row, column i of a row in bit i % 64 of word i / 64
    int64_t count_ = 0;
};

// The fill's area, the mean of the points it covers and their standard deviation along each
// axis, from rows of its cover `step` apart, each row's cover exact along the row: the same
// fill moved by less than a step, which changes the samples it covers, keeps its mean and
// spread along the rows and nearly keeps them across.
struct spread {
    double area = 0;
    point mean, deviation;
};
spread spread_of(const polygons& fill, double step);

}  // namespace geometry
