// The head's travel through a cut file, for the cut files' tests: from where each piece of
// the file ends to where the next begins, as read back from the file, and the travel of a
// nearest-neighbour tour through the same pieces from the same first piece, worked out here.
#pragma once

#include <cmath>
#include <utility>
#include <vector>

namespace travel {

struct point {
    double x, y;
};

// How the head may follow a piece: as the file writes it (an SVG path, a DXF line), either
// way round (a DXF arc, which has no direction of its own), or from and back to one point (a
// closed path, a circle, a polyline).
enum class way { as_written, either, closed };

struct piece {
    point start, end;
    travel::way way;
};

inline double distance(point a, point b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The file's own travel: each piece followed as written, one that may go either way from
// the end nearer the head.
inline double of_file(const std::vector<piece>& pieces) {
    if (pieces.empty()) return 0;
    double total = 0;
    point at = pieces[0].end;
    for (size_t i = 1; i < pieces.size(); ++i) {
        piece p = pieces[i];
        if (p.way == way::either && distance(at, p.end) < distance(at, p.start)) std::swap(p.start, p.end);
        total += distance(at, p.start);
        at = p.end;
    }
    return total;
}

// From the file's first piece, followed as the file follows it, always on to the nearest
// end of a piece left: either end of any piece but a closed one, whatever way the file
// writes it.
inline double nearest_neighbour(const std::vector<piece>& pieces) {
    if (pieces.empty()) return 0;
    double total = 0;
    point at = pieces[0].end;
    std::vector<bool> done(pieces.size());
    for (size_t n = 1; n < pieces.size(); ++n) {
        size_t best = 0;
        double nearest = HUGE_VAL;
        point leave{};
        for (size_t i = 1; i < pieces.size(); ++i) {
            if (done[i]) continue;
            if (distance(at, pieces[i].start) < nearest) best = i, nearest = distance(at, pieces[i].start), leave = pieces[i].end;
            if (pieces[i].way != way::closed && distance(at, pieces[i].end) < nearest) {
                best = i, nearest = distance(at, pieces[i].end), leave = pieces[i].start;
            }
        }
        done[best] = true;
        total += nearest;
        at = leave;
    }
    return total;
}

}  // namespace travel
