// What a file records of the values its sheets were made for (design::describe). Files made
// to carry it (the vector PDF's subject, the DXF's comment) always record them; the others
// (an SVG drawing's <desc>, the image PDF's subject) only when a value differs from its
// default, so that files made with the defaults stay as they always were.
#pragma once

#include <string>

#include "design/parameters.hpp"

namespace outputs {

enum class recording { always, when_not_default };

// The line to record, or "" for none.
std::string made_for(const design::parameters& p, recording r);

}  // namespace outputs
