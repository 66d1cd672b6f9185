#include "design/features.hpp"

namespace design {

void draw_outline(canvas::canvas& dc, const layer_dimensions& d) {
    dc.rounded_rectangle(page_margins * scale, page_margins * scale, d.stencil_dimensions.X * scale,
                         d.stencil_dimensions.Y * scale, rounding_radius * scale);
    dc.stroke();
}

}  // namespace design
