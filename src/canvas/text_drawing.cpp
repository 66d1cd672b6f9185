// draw_text_anchored: the loaded TrueType face, or the built-in bitmap face without one.
#include <cmath>
#include <optional>

#include "canvas/canvas.hpp"
#include "text/bitmap_face.hpp"
#include "text/truetype_face.hpp"

namespace canvas {

namespace {

// A glyph whose outline flattens to more points than this is not drawn: it bounds the
// memory a hostile font can claim, far above what any real glyph at label size needs.
constexpr size_t max_glyph_points = size_t(1) << 20;

int64_t floor_div(int64_t a, int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

// Nearest multiple of `step`, exact halves going up.
int64_t round_to(int64_t v, int64_t step) { return floor_div(v + step / 2, step) * step; }

// Composites the current colour with glyph coverage quantized to 8 bits: floor(256 * area),
// at most 255.
class glyph_ink final : public coverage_sink {
public:
    glyph_ink(page& pg, color c) : page_(pg), source_(c) {}

    void cover(int y, int x, int count, double coverage) override {
        auto a8 = std::min(255, int(256 * coverage));
        if (a8 == 0) return;
        uint8_t* px = page_.row(y) + size_t(x) * 4;
        blend over(source_, coverage16(uint8_t(a8)));
        for (int i = 0; i < count; ++i, px += 4) over(px);
    }

private:
    page& page_;
    premultiplied source_;
};

struct contour_point {
    point p;
    bool on_curve;
};

// Flattens a TrueType contour of on- and off-curve points, starting from an on-curve point
// (the midpoint of two off-curve ones when it has none).
void flatten_contour(std::vector<point>& out, const std::vector<contour_point>& pts, const box& clip) {
    size_t n = pts.size(), s = 0;
    while (s < n && !pts[s].on_curve) ++s;
    bool has_on_point = s < n;
    point start = has_on_point ? pts[s].p : 0.5 * (pts[n - 1].p + pts[0].p);
    size_t first = has_on_point ? s + 1 : 0, count = has_on_point ? n - 1 : n;
    out.push_back(start);
    point current = start, control{};
    bool has_control = false;
    for (size_t k = 0; k <= count; ++k) {
        contour_point next = k == count ? contour_point{start, true} : pts[(first + k) % n];
        if (next.on_curve) {
            if (has_control) {
                append_quadratic(out, current, control, next.p, clip);
            } else {
                out.push_back(next.p);
            }
            current = next.p;
            has_control = false;
        } else if (has_control) {
            point mid = 0.5 * (control + next.p);
            append_quadratic(out, current, control, mid, clip);
            current = mid;
            control = next.p;
        } else {
            control = next.p;
            has_control = true;
        }
    }
}

// The text's width in whole pixels: its kerning values and advances, rounded down. A
// character whose glyph cannot be loaded is left out altogether, kerning included.
int64_t truetype_width(const text::truetype_face& face, std::string_view text) {
    int64_t width_64 = 0;
    std::optional<char32_t> previous;
    for (char ch : text) {
        auto c = char32_t(uint8_t(ch));
        auto g = face.glyph_of(c, 0);
        if (!g) continue;
        width_64 += (previous ? face.kerning(*previous, c) : 0) + g->advance;
        previous = c;
    }
    return floor_div(width_64, 64);
}

}  // namespace

void canvas::draw_text_anchored(std::string_view text, double x, double y, double ax, double ay) {
    if (face_) {
        draw_truetype_text(text, x, y, ax, ay);
    } else {
        draw_bitmap_text(text, x, y, ax, ay);
    }
}

void canvas::draw_truetype_text(std::string_view text, double x, double y, double ax, double ay) {
    double w = ax != 0 ? double(truetype_width(*face_, text)) : 0;
    auto pen_x = int64_t((x - ax * w) * 64), pen_y = int64_t((y + ay * double(face_->line_height()) / 64) * 64);
    box clip{0, 0, double(page_.width()), double(page_.height())};
    glyph_ink sink(page_, color_);
    std::optional<char32_t> previous;
    for (char ch : text) {
        auto c = char32_t(uint8_t(ch));
        int64_t kern = previous ? face_->kerning(*previous, c) : 0;
        int64_t gx = round_to(pen_x + kern, 16), gy = round_to(pen_y, 64);
        int64_t origin_x = floor_div(gx, 64), origin_y = gy / 64;
        auto g = face_->glyph_of(c, gx - 64 * origin_x);
        if (!g) continue;
        pen_x += kern;
        previous = c;
        std::vector<std::vector<point>> polygons;
        size_t points = 0;
        for (const auto& contour : g->contours) {
            if (contour.empty()) continue;
            std::vector<contour_point> pts;
            for (const auto& op : contour) {
                pts.push_back({{double(origin_x) + op.x / 64.0, double(origin_y) - op.y / 64.0}, op.on_curve});
            }
            polygons.emplace_back();
            flatten_contour(polygons.back(), pts, clip);
            points += polygons.back().size();
            if (points > max_glyph_points) break;
        }
        if (points <= max_glyph_points) rasterizer_.fill(polygons, sink);
        pen_x += g->advance;
    }
}

void canvas::draw_bitmap_text(std::string_view text, double x, double y, double ax, double ay) {
    namespace bf = text::bitmap_face;
    int64_t width = 0;
    for (char ch : text) width += bf::glyph_of(uint8_t(ch)) ? bf::advance : 0;
    auto pen_x = int64_t((x - ax * double(width)) * 64), pen_y = int64_t((y + ay * bf::cell_height) * 64);
    int64_t left = floor_div(pen_x + 32, 64), top = floor_div(pen_y + 32, 64) - bf::ascent;
    for (char ch : text) {
        const bf::cell* cell = bf::glyph_of(uint8_t(ch));
        if (!cell) continue;
        for (int row = 0; row < bf::cell_height; ++row) {
            int64_t py = top + row;
            if (py < 0 || py >= page_.height()) continue;
            for (int col = 0; col < bf::cell_width; ++col) {
                int64_t px = left + col;
                if (!((*cell)[row] & (0x20 >> col)) || px < 0 || px >= page_.width()) continue;
                composite(page_.row(int(py)) + size_t(px) * 4, color_, 65535);
            }
        }
        left += bf::advance;
    }
}

}  // namespace canvas
