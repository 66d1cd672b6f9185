#include "geometry/cubic_path.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace geometry {

namespace {

constexpr double max_piece = std::numbers::pi / 4;

point on_circle(const arc& a, double angle) { return {a.c.x + a.r * std::cos(angle), a.c.y + a.r * std::sin(angle)}; }

// The direction of travel at `angle` for an arc whose angle grows.
point tangent(double angle) { return {-std::sin(angle), std::cos(angle)}; }

}  // namespace

void append_arc(cubic_subpath& sub, const arc& a) {
    const double sweep = a.a2 - a.a1;
    const int pieces = std::max(1, int(std::ceil(std::abs(sweep) / max_piece - 1e-12)));
    const double step = sweep / pieces;
    // The control points lie along the tangents at 4/3 tan(step / 4) of the radius, signed
    // with the sweep so that a backward arc's controls point backwards.
    const double k = 4.0 / 3.0 * std::tan(step / 4) * a.r;
    for (int i = 0; i < pieces; ++i) {
        const double from = a.a1 + step * i, to = i + 1 == pieces ? a.a2 : a.a1 + step * (i + 1);
        point p0 = i == 0 ? a.start() : on_circle(a, from), p3 = on_circle(a, to);
        sub.segments.push_back({true, p0 + k * tangent(from), p3 - k * tangent(to), p3});
    }
}

std::vector<cubic_subpath> cubics_of(const path& p) {
    std::vector<cubic_subpath> out;
    for (const path::sub_path& sub : p.sub_paths()) {
        cubic_subpath& c = out.emplace_back(cubic_subpath{sub.start, {}, sub.closed});
        point end = sub.start;
        for (const path::segment& s : sub.segments) {
            if (const point* to = std::get_if<point>(&s)) {
                c.segments.push_back({false, {}, {}, *to});
                end = *to;
                continue;
            }
            const arc& a = std::get<arc>(s);
            // An arc that does not start where the path stands is joined to it by a line.
            if (std::hypot(a.start().x - end.x, a.start().y - end.y) > same_point) {
                c.segments.push_back({false, {}, {}, a.start()});
            }
            append_arc(c, a);
            end = c.segments.back().to;
        }
    }
    return out;
}

cubic_subpath raised(const quad_contour& c, double k) {
    cubic_subpath sub{k * c.start, {}, true};
    point from = c.start;
    for (const quad_segment& s : c.segments) {
        if (s.curved) {
            // The cubic with controls two thirds of the way from each end to the quadratic's
            // control traces the same curve.
            point c1 = from + (2.0 / 3.0) * (s.control - from), c2 = s.to + (2.0 / 3.0) * (s.control - s.to);
            sub.segments.push_back({true, k * c1, k * c2, k * s.to});
        } else {
            sub.segments.push_back({false, {}, {}, k * s.to});
        }
        from = s.to;
    }
    return sub;
}

}  // namespace geometry
