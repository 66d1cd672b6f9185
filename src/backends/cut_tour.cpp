#include "backends/cut_tour.hpp"

#include <algorithm>
#include <cmath>

namespace backends {

namespace {

using design::fcoords;

double distance(fcoords a, fcoords b) { return std::sqrt((a.X - b.X) * (a.X - b.X) + (a.Y - b.Y) * (a.Y - b.Y)); }

// The items in nearest-neighbour order from `at`.
std::vector<visit> nearest_first(const std::vector<ends>& items, fcoords at) {
    std::vector<visit> tour;
    std::vector<bool> done(items.size());
    for (size_t n = 0; n < items.size(); ++n) {
        visit best{0, false};
        double nearest = HUGE_VAL;
        for (size_t i = 0; i < items.size(); ++i) {
            if (done[i]) continue;
            if (double d = distance(at, items[i].start); d < nearest) best = {i, false}, nearest = d;
            if (double d = distance(at, items[i].end); items[i].open && d < nearest) best = {i, true}, nearest = d;
        }
        done[best.item] = true;
        at = best.turned ? items[best.item].start : items[best.item].end;
        tour.push_back(best);
    }
    return tour;
}

// A tour through the items from a fixed point, with the moves that shorten it. A run of it
// turned round takes each of its items the other way, which a closed one (met and left at
// one point) does as well as an open one.
class tour {
public:
    tour(const std::vector<ends>& items, fcoords from)
        : items_(items), from_(from), visits_(nearest_first(items, from)), points_(2 * items.size() + 1) {
        std::vector<fcoords> at;
        for (const ends& e : items) at.insert(at.end(), {e.start, e.end});
        at.push_back(from);
        distances_.reserve(points_ * points_);
        for (fcoords a : at) {
            for (fcoords b : at) distances_.push_back(distance(a, b));
        }
    }

    // Turns runs round (2-opt), moves single items elsewhere (or-opt) and swaps pairs of
    // them, each either way round, while that gains anything.
    void shorten() {
        // Swaps, the dearest to look for, only once the others gain nothing.
        do {
            for (bool shorter = true; shorter;) {
                const bool turned = turn_runs(), moved = move_items();
                shorter = turned || moved;
            }
        } while (swap_items());
    }
    const std::vector<visit>& visits() const { return visits_; }
    fcoords end() const {
        if (visits_.empty()) return from_;
        const ends& last = items_[visits_.back().item];
        return visits_.back().turned ? last.start : last.end;
    }

private:
    // The points: item i's start 2i and its end 2i + 1, then where the tour starts.
    size_t in(const visit& v) const { return 2 * v.item + v.turned; }
    size_t out(const visit& v) const { return 2 * v.item + !v.turned; }
    double between(size_t a, size_t b) const { return distances_[a * points_ + b]; }
    // The way from the end of visit k - 1 (the start for k = 0) into `v`.
    double into(size_t k, const visit& v) const { return between(k == 0 ? points_ - 1 : out(visits_[k - 1]), in(v)); }
    // The way from `v` into visit k, nothing past the last.
    double onto(const visit& v, size_t k) const { return k < visits_.size() ? between(out(v), in(visits_[k])) : 0; }
    static visit turned(visit v) { return v.turned = !v.turned, v; }
    // The ways a visit may take an item: as it is, and turned round when the item is open.
    struct ways_of {
        visit way[2];
        size_t count;
        const visit* begin() const { return way; }
        const visit* end() const { return way + count; }
    };
    ways_of ways(const visit& v) const { return {{v, turned(v)}, items_[v.item].open ? 2u : 1u}; }
    double into_visit(size_t k) const { return k < visits_.size() ? into(k, visits_[k]) : 0; }

    bool turn_runs() {
        bool shorter = false;
        for (size_t i = 0; i < visits_.size(); ++i) {
            for (size_t j = i + 1; j < visits_.size(); ++j) {
                const double gain = into(i, visits_[i]) + onto(visits_[j], j + 1) - into(i, turned(visits_[j])) -
                                    onto(turned(visits_[i]), j + 1);
                if (gain <= gained_nothing) continue;
                std::reverse(visits_.begin() + std::ptrdiff_t(i), visits_.begin() + std::ptrdiff_t(j + 1));
                for (size_t k = i; k <= j; ++k) visits_[k] = turned(visits_[k]);
                shorter = true;
            }
        }
        return shorter;
    }

    bool move_items() {
        bool shorter = false;
        for (size_t i = 0; i < visits_.size(); ++i) {
            const visit v = visits_[i];
            const double left_out = into(i, v) + onto(v, i + 1) - (i + 1 < visits_.size() ? into(i, visits_[i + 1]) : 0);
            visits_.erase(visits_.begin() + std::ptrdiff_t(i));
            size_t best_at = i;
            visit best = v;
            double best_cost = left_out - gained_nothing;
            for (size_t k = 0; k <= visits_.size(); ++k) {
                for (const visit& w : ways(v)) {
                    const double cost = into(k, w) + onto(w, k) - (k < visits_.size() ? into(k, visits_[k]) : 0);
                    if (cost < best_cost) best_at = k, best = w, best_cost = cost;
                }
            }
            visits_.insert(visits_.begin() + std::ptrdiff_t(best_at), best);
            shorter |= best_at != i || best.turned != v.turned;
        }
        return shorter;
    }

    bool swap_items() {
        bool shorter = false;
        for (size_t i = 0; i < visits_.size(); ++i) {
            for (size_t j = i + 1; j < visits_.size(); ++j) {
                // The ways into the two visits and out of them, once each.
                auto around = [&] { return into_visit(i) + into_visit(j) + into_visit(j + 1) + (j > i + 1 ? into_visit(i + 1) : 0); };
                const visit a = visits_[i], b = visits_[j];
                visit best_i = a, best_j = b;
                double best = around() - gained_nothing;
                for (const visit& at_i : ways(b)) {
                    for (const visit& at_j : ways(a)) {
                        visits_[i] = at_i, visits_[j] = at_j;
                        if (double length = around(); length < best) best_i = at_i, best_j = at_j, best = length;
                    }
                }
                visits_[i] = best_i, visits_[j] = best_j;
                shorter |= best_i.item != a.item;
            }
        }
        return shorter;
    }

    static constexpr double gained_nothing = 1e-9;  // mm: rounding, not a shorter way
    const std::vector<ends>& items_;
    fcoords from_;
    std::vector<visit> visits_;
    size_t points_;
    std::vector<double> distances_;  // between every two points, each worked out once
};

}  // namespace

std::vector<visit> short_tour(const std::vector<ends>& items, fcoords& at) {
    tour t(items, at);
    t.shorten();
    at = t.end();
    return t.visits();
}

}  // namespace backends
