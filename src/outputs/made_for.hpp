// What a file records of the values its sheets were made for (design::describe). Files made
// to carry it always record them: the vector PDF's subject, and the DXF's comment with the
// kerf. The others record them only where the file differs from what the design's own values
// make, so that files made with the defaults stay as they always were: an SVG drawing's
// <desc> and the image PDF's subject when a value that shapes the drawing differs, the cut
// SVG's <desc>, with the kerf, when its shapes are offset for one.
#pragma once

#include <string>

#include "design/parameters.hpp"

namespace outputs {

enum class recording { always, always_with_kerf, when_not_as_designed, when_kerfed };

// The line to record, or "" for none.
std::string made_for(const design::parameters& p, recording r);

}  // namespace outputs
