#include "design/shapes.hpp"

namespace design {

shape outline(const layer_dimensions& d) {
    return {feature::outline, rounded_rectangle{{page_margins, page_margins}, d.stencil_dimensions, rounding_radius}};
}

}  // namespace design
