/*
 * Draws anti-aliased strokes on a page of pixels. The shape methods only gather sub-paths in one
 * current path; stroke turns that path into outline polygons, the rasterizer reports their
 * coverage in horizontal runs, and the ink sink blends the current colour into the page. Colour
 * and line width are read when stroke is called, not when a shape is added.
 */
#include "canvas/canvas.hpp"

#include <cstring>
#include <numbers>

#include "canvas/stroker.hpp"
#include "text/truetype_face.hpp"

namespace canvas {

namespace {

constexpr double pi = std::numbers::pi;

}  // namespace

// Composites the current colour by each reported coverage.
class canvas::ink final : public coverage_sink {
public:
    ink(page& pg, color c) : page_(pg), color_(c), source_(c) {}

    void cover(int y, int x, int count, double coverage) override {
        // Half coverage becomes 2048 of 4096, then 16 * 2048 + 2048 / 256 = 32776. Coverage below
        // 1/8192 rounds to zero and leaves the pixels untouched.
        uint32_t a16 = coverage16(coverage);
        if (a16 == 0) return;
        uint8_t* px = page_.row(y) + size_t(x) * 4;
        // Opaque ink at full coverage hides what lies below, so the pixels are overwritten without
        // reading them.
        if (a16 == 65535 && color_.a == 255) {
            const uint8_t solid[4] = {color_.r, color_.g, color_.b, 255};
            for (int i = 0; i < count; ++i) std::memcpy(px + 4 * i, solid, 4);
            return;
        }
        // Along a run at one coverage most pixels are alike (paper, or one earlier stroke's
        // edge): each distinct pixel is blended once.
        blend over(source_, a16);
        uint32_t in = 0, out = 0;
        for (int i = 0; i < count; ++i, px += 4) {
            uint32_t v;
            std::memcpy(&v, px, 4);
            // The test for the first pixel is needed because in starts at 0, which is also a
            // transparent black pixel: without it such a pixel would match and be given the
            // unblended out.
            if (i == 0 || v != in) {
                in = v;
                over(px);
                std::memcpy(&out, px, 4);
            } else {
                std::memcpy(px, &out, 4);
            }
        }
    }

private:
    page& page_;
    color color_;
    premultiplied source_;
};

canvas::canvas(int width, int height) : page_(width, height), rasterizer_(width, height) {}
canvas::canvas(canvas&&) noexcept = default;
canvas::~canvas() = default;

void canvas::set_color(uint8_t r, uint8_t g, uint8_t b, uint8_t a) { color_ = {r, g, b, a}; }

void canvas::clear() {
    // Replaces every pixel instead of blending, in the premultiplied form the page stores.
    premultiplied c(color_);
    const uint8_t px[4] = {uint8_t(c.channel[0]), uint8_t(c.channel[1]), uint8_t(c.channel[2]), uint8_t(c.channel[3])};
    page_.fill(px);
}

bool canvas::load_font_face(const std::string& path, double points, std::string& reason) {
    // The new face is loaded aside first, so a failed load keeps the face already in use.
    auto face = text::truetype_face::load(path, points, reason);
    if (!face) return false;
    face_ = std::move(face);
    return true;
}

void canvas::set_line_width(double width) { line_width_ = width; }

void canvas::line(double x1, double y1, double x2, double y2) {
    path_.move_to({x1, y1});
    path_.line_to({x2, y2});
}

void canvas::rectangle(double x, double y, double w, double h) {
    path_.move_to({x, y});
    path_.line_to({x + w, y});
    path_.line_to({x + w, y + h});
    path_.line_to({x, y + h});
    path_.close();
}

// Runs round from the top edge's left end, each edge followed by a quarter arc. With x = y = 0, w
// = 100 and r = 10 it goes from (10, 0) to (90, 0), then round the centre (90, 10) to (100, 10).
// The last arc comes back to the start, where close drops the repeated point.
void canvas::rounded_rectangle(double x, double y, double w, double h, double r) {
    path_.move_to({x + r, y});
    path_.line_to({x + w - r, y});
    path_.arc({x + w - r, y + r}, r, 3 * pi / 2, 2 * pi);
    path_.line_to({x + w, y + h - r});
    path_.arc({x + w - r, y + h - r}, r, 0, pi / 2);
    path_.line_to({x + r, y + h});
    path_.arc({x + r, y + h - r}, r, pi / 2, pi);
    path_.line_to({x, y + r});
    path_.arc({x + r, y + r}, r, pi, 3 * pi / 2);
    path_.close();
}

void canvas::circle(double x, double y, double r) {
    path_.move_to({x + r, y});
    path_.arc({x, y}, r, 0, 2 * pi);
    path_.close();
}

// Joined by a straight segment to an open sub-path, if there is one, so a separate arc needs the
// path cleared or closed before it.
void canvas::arc(double x, double y, double r, double a1, double a2) { path_.arc({x, y}, r, a1, a2); }

void canvas::stroke() {
    // The path is emptied after inking, otherwise the next stroke would draw these shapes again.
    fill(stroke_outline(path_, line_width_));
    path_.clear();
}

void canvas::fill(const std::vector<std::vector<point>>& polygons) {
    ink sink(page_, color_);
    rasterizer_.fill(polygons, sink);
}

}  // namespace canvas
