/*
 * Checks the coverage a rasterizer reports for filled polygons against areas computed
 * independently by the reference clipper. A sink spreads the reported runs over a page-sized grid
 * and checks their order and bounds as they arrive; the tests then read that grid pixel by pixel.
 * The parameterized test compares whole pages, while the last one samples three pixels where the
 * summed reference areas could not be used.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "raster/rasterizer.hpp"
#include "coverage_reference.hpp"

namespace {

using geometry::point;
using polygon = std::vector<point>;

struct coverage_map final : raster::coverage_sink {
    int width, height;
    std::vector<double> values;
    std::vector<int> reports;  // how often each pixel was reported
    coverage_map(int w, int h) : width(w), height(h), values(size_t(w * h)), reports(size_t(w * h)) {}
    // A failed ASSERT leaves only this call, not the test that started the fill, so the rest of
    // the row stays at zero and the test goes on to compare it.
    void cover(int y, std::span<const raster::coverage_run> runs) override {
        ASSERT_GE(y, 0);
        ASSERT_LT(y, height);
        ASSERT_FALSE(runs.empty());
        int end = 0;  // of the run before: runs go left to right without overlapping
        for (const raster::coverage_run& r : runs) {
            ASSERT_GE(r.x, end);
            ASSERT_GT(r.count, 0);
            ASSERT_LE(r.x + r.count, width);
            // Coverage is assigned, not added, so a second report of a pixel would overwrite the
            // first; the count in reports is what reveals it.
            for (int i = 0; i < r.count; ++i) values[size_t(y * width + r.x + i)] = r.coverage, ++reports[size_t(y * width + r.x + i)];
            end = r.x + r.count;
        }
    }
};

double clipped_area(const polygon& poly, int x, int y) {
    std::vector<reference::vertex> v;
    for (point p : poly) v.push_back({p.x, p.y});
    return reference::polygon_pixel_area(v, x, y);
}

struct fill_case {
    const char* name;
    std::vector<polygon> polygons;
};

void PrintTo(const fill_case& c, std::ostream* os) { *os << c.name; }

class rasterizer_fill : public testing::TestWithParam<fill_case> {};

// Against the exact area of each pixel inside the polygons (signed areas summed, so a hole
// wound the other way subtracts), clamped to 1 as the non-zero rule does.
TEST_P(rasterizer_fill, matches_exact_pixel_areas) {
    const int w = 48, h = 40;
    coverage_map got(w, h);
    raster::rasterizer r(w, h);
    r.fill(GetParam().polygons, got);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            double exact = 0;
            for (const auto& poly : GetParam().polygons) exact += clipped_area(poly, x, y);
            // The absolute value makes the winding direction of the whole set irrelevant. In
            // hole_wound_backwards, pixel 20,20 sums one full area of each sign to 0, and pixel
            // 2,2 keeps 0.5 x 0.5 = 0.25.
            exact = std::min(1.0, std::abs(exact));
            ASSERT_NEAR(got.values[size_t(y * w + x)], exact, 1e-9) << "pixel " << x << "," << y;
            ASSERT_LE(got.reports[size_t(y * w + x)], 1);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    shapes, rasterizer_fill,
    testing::Values(
        fill_case{"triangle", {{{3.3, 2.7}, {40.1, 9.45}, {12.8, 35.2}}}},
        fill_case{"thin_sliver", {{{1.1, 1.1}, {46.9, 2.3}, {46.9, 2.35}}}},
        fill_case{"concave", {{{5, 5}, {40.5, 5.25}, {20.2, 15.7}, {42.3, 33.1}, {4.6, 30.9}}}},
        fill_case{"hole_wound_backwards",
                  {{{2.5, 2.5}, {45.5, 2.5}, {45.5, 37.5}, {2.5, 37.5}}, {{10.2, 10.7}, {10.2, 30.3}, {38.9, 30.3}, {38.9, 10.7}}}},
        fill_case{"vertical_edges_on_pixel_boundaries", {{{4, 3.5}, {20, 3.5}, {20, 30.25}, {4, 30.25}}}},
        fill_case{"crossing_all_page_sides", {{{-20.3, -5.2}, {70.4, 10.1}, {30.7, 65.9}}}},
        fill_case{"left_of_the_page_only_counts_as_cover", {{{-30, 4.5}, {-1, 4.5}, {-2, 20.75}, {-40, 33.2}, {-10, 12}}, {{-5, 4.5}, {6.5, 4.5}, {6.5, 33.2}, {-5, 33.2}}}},
        fill_case{"far_larger_than_the_page", {{{-1e7, -2e7}, {3e7, -1e7}, {1e6, 5e7}}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(rasterizer, overlapping_contours_of_one_winding_count_once_inside) {
    coverage_map got(20, 20);
    raster::rasterizer r(20, 20);
    // The squares share 6 to 12 on both axes: pixel 8,8 has winding 2 yet must read 1, pixel 3,3
    // lies in the first square alone, and pixel 14,3 in neither.
    r.fill({{{2, 2}, {12, 2}, {12, 12}, {2, 12}}, {{6, 6}, {16, 6}, {16, 16}, {6, 16}}}, got);
    EXPECT_DOUBLE_EQ(got.values[8 * 20 + 8], 1.0);
    EXPECT_DOUBLE_EQ(got.values[3 * 20 + 3], 1.0);
    EXPECT_DOUBLE_EQ(got.values[3 * 20 + 14], 0.0);
}

}  // namespace
