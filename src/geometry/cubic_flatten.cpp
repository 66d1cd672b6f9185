#include "geometry/cubic_flatten.hpp"

#include <algorithm>
#include <cmath>

namespace geometry {

namespace {

double length(point p) { return std::hypot(p.x, p.y); }

point cubic_at(point p0, const cubic_segment& s, double t) {
    const double u = 1 - t;
    return u * u * u * p0 + 3 * u * u * t * s.c1 + 3 * u * t * t * s.c2 + t * t * t * s.to;
}

// Equal steps in t: a chord over a step h strays at most h^2 / 8 times the largest second
// derivative, which for a cubic is 6 times the larger of its two second differences.
int pieces_for(point p0, const cubic_segment& s, double tolerance) {
    const double m = std::max(length(p0 - 2 * s.c1 + s.c2), length(s.c1 - 2 * s.c2 + s.to));
    const double n = std::ceil(std::sqrt(0.75 * m / tolerance));
    return std::isfinite(n) ? int(std::clamp(n, 1.0, double(max_pieces))) : max_pieces;
}

}  // namespace

std::vector<point> flattened(const cubic_subpath& sub, double tolerance) {
    std::vector<point> out{sub.start};
    point from = sub.start;
    for (const cubic_segment& s : sub.segments) {
        if (s.curved) {
            const int n = pieces_for(from, s, tolerance);
            for (int i = 1; i < n; ++i) out.push_back(cubic_at(from, s, double(i) / n));
        }
        out.push_back(s.to);
        from = s.to;
    }
    const point last = out.back() - sub.start;
    if (sub.closed && out.size() > 1 && std::abs(last.x) <= same_point && std::abs(last.y) <= same_point) out.pop_back();
    return out;
}

}  // namespace geometry
