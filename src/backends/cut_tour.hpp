// A short way for a laser's or plotter's head through the shapes of one operation: the
// travel with the tool off, from where one shape ends to where the next begins, kept short.
//
// The tour starts with nearest neighbours, from where the head stands to the nearest start of
// an item left, an open item (a line, an arc) turned round when its other end is nearer, the
// first of equals in the items' order. It is then shortened while any of these gains: a run
// of it turned round (2-opt, each item in it the other way), one item moved elsewhere
// (or-opt) and two items swapped, each either way round.
#pragma once

#include <cstddef>
#include <vector>

#include "design/dimensions.hpp"

namespace backends {

// Where the head meets an item and leaves it; `open` when it may go either way. A closed item
// (a circle, the outline) is met and left at one point.
struct ends {
    design::fcoords start, end;
    bool open;
};

struct visit {
    size_t item;  // an index into the items
    bool turned;  // met at its end, left at its start
};

// Every item once, from `at`, which becomes the far end of the last one.
std::vector<visit> short_tour(const std::vector<ends>& items, design::fcoords& at);

}  // namespace backends
