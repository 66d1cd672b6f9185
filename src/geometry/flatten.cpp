#include "geometry/flatten.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace geometry {

namespace {

// Number of chords for a sweep on radius r whose sagitta stays below `flatness`.
int chord_count(double r, double sweep) {
    return std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / max_chord_angle(r))));
}

bool outside(point p0, point p1, point p2, const box& clip) {
    return std::max({p0.x, p1.x, p2.x}) < clip.x0 || std::min({p0.x, p1.x, p2.x}) > clip.x1 ||
           std::max({p0.y, p1.y, p2.y}) < clip.y0 || std::min({p0.y, p1.y, p2.y}) > clip.y1;
}

}  // namespace

double max_chord_angle(double r) { return r <= flatness ? 2 * std::numbers::pi : 2 * std::acos(1 - flatness / r); }

void append_quadratic(std::vector<point>& out, point p0, point p1, point p2, const box& clip, double tolerance) {
    if (outside(p0, p1, p2, clip)) {
        out.push_back(p2);
        return;
    }
    // A curve much larger than the clip box is halved until its parts are page-sized or
    // outside: uniform steps on it would spend almost all their points off the page.
    double reach = 4 * std::max(clip.x1 - clip.x0, clip.y1 - clip.y0);
    double span = std::max({std::abs(p1.x - p0.x), std::abs(p2.x - p1.x), std::abs(p1.y - p0.y), std::abs(p2.y - p1.y)});
    if (span > reach) {
        point a = 0.5 * (p0 + p1), b = 0.5 * (p1 + p2), mid = 0.5 * (a + b);
        append_quadratic(out, p0, a, mid, clip, tolerance);
        append_quadratic(out, mid, b, p2, clip, tolerance);
        return;
    }
    // Chords of n equal parameter steps stray at most |p0 - 2 p1 + p2| / (4 n^2) from a parabola.
    point dd = p0 - 2 * p1 + p2;
    double deviation = std::hypot(dd.x, dd.y) / 4;
    int n = std::max(1, int(std::ceil(std::sqrt(deviation / tolerance))));
    for (int k = 1; k < n; ++k) {
        double t = double(k) / n, u = 1 - t;
        out.push_back(u * u * p0 + 2 * u * t * p1 + t * t * p2);
    }
    out.push_back(p2);
}

void append_arc(std::vector<point>& out, point c, double r, double a1, double sweep) {
    int n = chord_count(r, sweep);
    // Each point is the last one turned by the step angle; the end is placed exactly.
    double step_cos = std::cos(sweep / n), step_sin = std::sin(sweep / n);
    point u = {std::cos(a1), std::sin(a1)};
    for (int k = 1; k < n; ++k) {
        u = {u.x * step_cos - u.y * step_sin, u.x * step_sin + u.y * step_cos};
        out.push_back(c + r * u);
    }
    out.push_back({c.x + r * std::cos(a1 + sweep), c.y + r * std::sin(a1 + sweep)});
}

void append_contour(std::vector<point>& out, const quad_contour& contour, const box& clip, double tolerance) {
    out.push_back(contour.start);
    point current = contour.start;
    for (const quad_segment& s : contour.segments) {
        if (s.curved) {
            append_quadratic(out, current, s.control, s.to, clip, tolerance);
        } else {
            out.push_back(s.to);
        }
        current = s.to;
    }
}

}  // namespace geometry
