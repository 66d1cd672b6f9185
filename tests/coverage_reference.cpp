/*
 * Regions are closures that take an x and return the y intervals there, so the combinators call
 * the closures they wrap, down to the basic shapes. pixel_coverage samples such a closure across
 * one pixel and averages the clipped lengths. polygon_pixel_area goes another way and cuts the
 * polygon itself to the pixel, with no sampling. The two distance functions and the ink formula
 * stand apart and share no state with the rest.
 */
#include "coverage_reference.hpp"

#include <algorithm>
#include <cmath>

namespace reference {

namespace {

// A vertical edge inside the pixel is placed to within half a step, so it shifts the result by at
// most 1/4000.
constexpr int samples = 2000;  // midpoint samples across a pixel

// Overlapping spans would be counted twice here, so a region must return disjoint ones. The outer
// max turns a span wholly outside into 0 rather than a negative length.
double clipped_length(const std::vector<interval>& spans, double y0, double y1) {
    double sum = 0;
    for (auto [a, b] : spans) sum += std::max(0.0, std::min(b, y1) - std::max(a, y0));
    return sum;
}

}  // namespace

double pixel_coverage(const column_fn& region, int px, int py) {
    double area = 0;
    for (int i = 0; i < samples; ++i) area += clipped_length(region(px + (i + 0.5) / samples), py, py + 1);
    return area / samples;
}

column_fn disk(double cx, double cy, double r) {
    return [=](double x) -> std::vector<interval> {
        // Half the chord by Pythagoras: with r = 5 and x 3 from the centre, d = 16 and h = 4.
        double d = r * r - (x - cx) * (x - cx);
        if (d <= 0) return {};
        double h = std::sqrt(d);
        return {{cy - h, cy + h}};
    };
}

column_fn rounded_box(double x0, double y0, double x1, double y1, double r) {
    return [=](double x) -> std::vector<interval> {
        if (x < x0 || x > x1) return {};
        // dx is how far x has gone into a corner's column, 0 between the corners. With r = 5 and x
        // 2 from the left side, dx = 3 and the inset is 5 - 4 = 1.
        double dx = std::max({x0 + r - x, x - (x1 - r), 0.0});
        // The max keeps a dx rounded to just over r from giving the root of a negative number.
        double inset = r - std::sqrt(std::max(0.0, r * r - dx * dx));
        return {{y0 + inset, y1 - inset}};
    };
}

column_fn difference(column_fn outer, column_fn inner) {
    return [=](double x) {
        std::vector<interval> out;
        for (auto [a, b] : outer(x)) {
            double from = a;
            auto holes = inner(x);
            std::sort(holes.begin(), holes.end());
            for (auto [c, d] : holes) {
                // With the holes sorted, one nested in an earlier hole ends by `from` and is
                // skipped, so `from` only moves up. Cutting 2..3 and 5..6 from 0..10 leaves 0..2,
                // 3..5 and 6..10.
                if (d <= from || c >= b) continue;
                if (c > from) out.push_back({from, c});
                from = std::max(from, d);
            }
            if (from < b) out.push_back({from, b});
        }
        return out;
    };
}

column_fn unite(std::vector<column_fn> parts) {
    return [=](double x) {
        std::vector<interval> all;
        for (const auto& part : parts) {
            for (auto iv : part(x)) all.push_back(iv);
        }
        std::sort(all.begin(), all.end());
        std::vector<interval> merged;
        for (auto [a, b] : all) {
            if (!merged.empty() && a <= merged.back().second) {
                // The max matters for nested intervals: 2..3 after 0..10 must leave the end at 10.
                merged.back().second = std::max(merged.back().second, b);
            } else {
                merged.push_back({a, b});
            }
        }
        return merged;
    };
}

column_fn quadrant(column_fn region, double cx, double cy, int sx, int sy) {
    return [=](double x) -> std::vector<interval> {
        // A sign of 0 leaves its axis uncut.
        if ((x - cx) * sx < 0) return {};
        std::vector<interval> out;
        for (auto [a, b] : region(x)) {
            if (sy < 0) b = std::min(b, cy);
            if (sy > 0) a = std::max(a, cy);
            if (a < b) out.push_back({a, b});
        }
        return out;
    };
}

column_fn convex_polygon(std::vector<std::pair<double, double>> v) {
    return [=](double x) -> std::vector<interval> {
        double lo = 1e300, hi = -1e300;
        for (size_t i = 0; i < v.size(); ++i) {
            auto [ax, ay] = v[i];
            auto [bx, by] = v[(i + 1) % v.size()];
            if (x < std::min(ax, bx) || x > std::max(ax, bx)) continue;
            // A vertical edge would divide by zero below, so both its ends count instead.
            if (ax == bx) {
                lo = std::min({lo, ay, by}), hi = std::max({hi, ay, by});
                continue;
            }
            double y = ay + (x - ax) * (by - ay) / (bx - ax);
            lo = std::min(lo, y), hi = std::max(hi, y);
        }
        if (lo >= hi) return {};
        return {{lo, hi}};
    };
}

column_fn capsule(double x1, double y1, double x2, double y2, double hw) {
    // (nx, ny) is the segment's normal, hw long. The two ends must differ, as len is a divisor.
    double len = std::hypot(x2 - x1, y2 - y1), nx = -(y2 - y1) / len * hw, ny = (x2 - x1) / len * hw;
    column_fn parts[3] = {disk(x1, y1, hw), disk(x2, y2, hw),
                          convex_polygon({{x1 + nx, y1 + ny}, {x2 + nx, y2 + ny}, {x2 - nx, y2 - ny}, {x1 - nx, y1 - ny}})};
    // The capsule is convex, so along a vertical line its three parts make one interval.
    return [=](double x) -> std::vector<interval> {
        double lo = 1e300, hi = -1e300;
        for (const auto& part : parts) {
            for (auto [a, b] : part(x)) lo = std::min(lo, a), hi = std::max(hi, b);
        }
        if (lo >= hi) return {};
        return {{lo, hi}};
    };
}

double rounded_box_distance(double x0, double y0, double x1, double y1, double r, double px, double py) {
    // The point is folded into one quadrant and measured from the corner circle's centre. For a 10
    // x 6 box with r = 1, its middle gives qx = -4, qy = -2 and a distance of -3.
    double qx = std::abs(px - (x0 + x1) / 2) - ((x1 - x0) / 2 - r), qy = std::abs(py - (y0 + y1) / 2) - ((y1 - y0) / 2 - r);
    return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - r;
}

double segment_distance(double x1, double y1, double x2, double y2, double px, double py) {
    double dx = x2 - x1, dy = y2 - y1;
    // Clamping t measures points beyond an end to that end.
    double t = std::clamp(((px - x1) * dx + (py - y1) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(px - x1 - t * dx, py - y1 - t * dy);
}

double polygon_pixel_area(const std::vector<vertex>& polygon, int px, int py) {
    std::vector<vertex> p = polygon;
    auto clip = [&](auto inside, auto cross_at) {
        std::vector<vertex> out;
        for (size_t i = 0; i < p.size(); ++i) {
            vertex a = p[i], b = p[(i + 1) % p.size()];
            if (inside(a)) out.push_back(a);
            // cross_at runs only when a and b lie on different sides, so its divisor isn't zero.
            if (inside(a) != inside(b)) out.push_back(cross_at(a, b));
        }
        p = out;
    };
    auto at_x = [](double x) { return [x](vertex a, vertex b) { return vertex{x, a.y + (x - a.x) * (b.y - a.y) / (b.x - a.x)}; }; };
    auto at_y = [](double y) { return [y](vertex a, vertex b) { return vertex{a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y), y}; }; };
    // Each clip replaces p, so the next one cuts what the last one left. An empty p passes through
    // and gives area 0.
    clip([&](vertex q) { return q.x >= px; }, at_x(px));
    clip([&](vertex q) { return q.x <= px + 1; }, at_x(px + 1));
    clip([&](vertex q) { return q.y >= py; }, at_y(py));
    clip([&](vertex q) { return q.y <= py + 1; }, at_y(py + 1));
    double area = 0;
    for (size_t i = 0; i < p.size(); ++i) area += p[i].x * p[(i + 1) % p.size()].y - p[(i + 1) % p.size()].x * p[i].y;
    return area / 2;
}

int inked(int v, double coverage) {
    // Full coverage is capped at 4095, which makes a16 65535 and the result 0. At half, a12 = 2048
    // and a16 = 32776, so 255 becomes 127.
    int a12 = std::min(4095, int(std::lround(coverage * 4096)));
    if (a12 == 0) return v;
    int a16 = 16 * a12 + a12 / 256;
    return int(int64_t(v) * (65535 - a16) / 65280);
}

}  // namespace reference
