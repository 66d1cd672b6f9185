// The outer side of a stroke's join is round: an arc about the vertex, or, for a turn so
// slight that the arc's chords would stray from it less than the flatness, the corner where
// the two offset edges meet, which lies about as far outside the arc. At every turn and
// width the outline keeps within the 0.01 px the canvas promises for curves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "geometry/stroker.hpp"

namespace {

using geometry::point;

double distance_to_segment(point a, point b, point p) {
    point d = b - a;
    double t = std::clamp(geometry::dot(p - a, d) / geometry::dot(d, d), 0.0, 1.0);
    point q = p - (a + t * d);
    return std::sqrt(geometry::dot(q, q));
}

TEST(stroke_join, keeps_the_outline_within_a_hundredth_of_a_pixel_of_the_stroke) {
    for (double width : {1.0, 7.5, 40.0}) {
        for (double turn = 1e-4; turn < std::numbers::pi; turn *= 1.05) {
            const point a{10.3, 20.2}, b{110.3, 20.2}, c = b + 100 * point{std::cos(turn), std::sin(turn)};
            geometry::path p;
            p.move_to(a);
            p.line_to(b);
            p.line_to(c);
            double farthest = 0;
            for (const geometry::contour& outline : geometry::stroke_outline(p, width)) {
                for (point q : outline) farthest = std::max(farthest, std::min(distance_to_segment(a, b, q), distance_to_segment(b, c, q)));
            }
            ASSERT_LE(farthest, width / 2 + 0.01) << "a turn of " << turn << " rad at width " << width;
        }
    }
}

}  // namespace
