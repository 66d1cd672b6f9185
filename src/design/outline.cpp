/*
 * Places a layer's outline one margin from the page's left and top.
 */
#include "design/shapes.hpp"

namespace design {

shape outline(const layer_dimensions& d, const parameters& p) {
    return {feature::outline, rounded_rectangle{{page_margins, page_margins}, d.stencil_dimensions, p.corner_radius}};
}

}  // namespace design
