// The drawing context of one sheet: a page raster, a current colour, a line width and a
// current path.
//
// Coordinates are page pixels: the origin is the page's top-left corner, x grows to the
// right and y downwards, and pixel (i, j) is the square from (i, j) to (i + 1, j + 1).
// Angles are radians from +x towards +y, so increasing angles run clockwise on the page.
//
// Every shape operation adds to the current path; `stroke` inks it and empties it. Strokes
// have round caps and round joins, no dashes, and are anti-aliased by exact area coverage:
// each pixel is inked by the fraction of it within half the line width of the path, counted
// once however many segments reach it. Circles and arcs are flattened into chords within
// 0.002 px of the true circle, and coordinates are kept in double precision all the way to
// the coverage computation.
//
// LIMITATIONS
// - See the stroker's: a very tight turn between short segments may ink a few pixels on its
//   inner edge darker than their coverage; a zero-length sub-path draws nothing.
// - Text is one line, left to right, without shaping; see text/layout.hpp.
// - Non-finite coordinates draw nothing where they occur.
#pragma once

#include <string_view>

#include "geometry/path.hpp"
#include "raster/composite.hpp"
#include "raster/page.hpp"
#include "text/layout.hpp"

namespace raster {

class canvas {
public:
    // A transparent page. Throws std::bad_alloc when the raster cannot be had.
    canvas(int width, int height);
    canvas(canvas&&) noexcept;
    ~canvas();

    // The colour used by clear, stroke and text; it starts fully transparent.
    void set_color(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    // Replaces every pixel with the current colour, without blending.
    void clear();
    // The stroke width in pixels; it starts at 1.
    void set_line_width(double width);

    // A new sub-path at (x, y).
    void move_to(double x, double y);
    // A straight segment from the current point to (x, y); without a current point, a new
    // sub-path at (x, y).
    void line_to(double x, double y);
    // A new sub-path from (x1, y1) to (x2, y2).
    void line(double x1, double y1, double x2, double y2);
    // A new closed sub-path (x, y), (x + w, y), (x + w, y + h), (x, y + h).
    void rectangle(double x, double y, double w, double h);
    // A new closed sub-path from (x + r, y), clockwise, with quarter-circle corners of radius r.
    // r is not limited by w or h.
    void rounded_rectangle(double x, double y, double w, double h, double r);
    // A new closed sub-path: the circle from angle 0 to 2 pi, starting at (x + r, y).
    void circle(double x, double y, double r);
    // A circular arc from angle a1 to a2 through the signed angle a2 - a1: backwards when a2 < a1,
    // never wrapping round. With a current point, the arc's first point is joined to it by a
    // straight segment; otherwise the arc begins a new sub-path.
    void arc(double x, double y, double r, double a1, double a2);
    // Strokes the current path onto the page with the current colour, then empties the path.
    void stroke();

    // Fills the glyphs and cells of laid-out text with the current colour, each unit of the
    // layout `pixels_per_unit` page pixels. A glyph whose outline flattens to more than
    // 2^20 points is left out: it bounds the memory a hostile font can claim.
    void draw_text(const text::laid_out_text& t, double pixels_per_unit = 1);
    // One line of text in `face` (the built-in 6 x 13 bitmap face when it is null), laid out
    // by text/layout.hpp from the anchor point (x, y) and the anchor fractions ax, ay.
    void draw_text_anchored(const text::truetype_face* face, std::string_view text, double x, double y, double ax,
                            double ay);

    const page& pixels() const { return page_; }

private:
    page page_;
    color color_;
    double line_width_ = 1;
    geometry::path path_;
};

// A drawing context with a transparent width x height page.
inline canvas new_canvas(int width, int height) { return canvas(width, height); }

}  // namespace raster
