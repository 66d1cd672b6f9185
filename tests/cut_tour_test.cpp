// The head's tour through one operation's shapes, against the nearest-neighbour tour the
// cut files' tests work out from the rule the tour starts with.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "backends/cut_tour.hpp"
#include "travel.hpp"

namespace {

using backends::ends;
using backends::visit;
using design::fcoords;

double distance(fcoords a, fcoords b) { return std::hypot(a.X - b.X, a.Y - b.Y); }

// The way from `at` into each item in turn, as the visits take them.
double travel(const std::vector<ends>& items, const std::vector<visit>& tour, fcoords at) {
    double total = 0;
    for (const visit& v : tour) {
        const ends& e = items[v.item];
        total += distance(at, v.turned ? e.end : e.start);
        at = v.turned ? e.start : e.end;
    }
    return total;
}

// From `at` always to the nearest end of an item left that the head may enter by: the
// cut files' own rule, from a first piece that ends at `at`.
double nearest_neighbour(const std::vector<ends>& items, fcoords at) {
    std::vector<travel::piece> pieces = {{{at.X, at.Y}, {at.X, at.Y}, travel::way::closed}};
    for (const ends& e : items) pieces.push_back({{e.start.X, e.start.Y}, {e.end.X, e.end.Y}, e.open ? travel::way::either : travel::way::closed});
    return travel::nearest_neighbour(pieces);
}

// Every move the tour takes after its nearest neighbours shortens it. Here the two lines,
// swapped and each turned round, would look shorter with the way between them counted
// twice, and are 0.54 mm longer.
TEST(short_tour, takes_every_item_once_and_is_never_longer_than_its_nearest_neighbours) {
    const std::vector<ends> items = {{{0.9, 5}, {9.7, 2.5}, true}, {{0.4, 0.2}, {0.4, 0.2}, false}, {{7.9, 8.9}, {1.3, 7.4}, true}};
    fcoords at{0, 0};
    const std::vector<visit> tour = backends::short_tour(items, at);
    ASSERT_EQ(tour.size(), items.size());
    std::vector<size_t> taken;
    for (const visit& v : tour) taken.push_back(v.item);
    std::sort(taken.begin(), taken.end());
    EXPECT_EQ(taken, (std::vector<size_t>{0, 1, 2}));
    EXPECT_LE(travel(items, tour, {0, 0}), nearest_neighbour(items, {0, 0}) + 1e-9);
    const visit& last = tour.back();
    EXPECT_EQ(at.X, last.turned ? items[last.item].start.X : items[last.item].end.X);
}

}  // namespace
