/*
 * Turns a string and an anchor into placed outlines or placed bitmap cells. The outline path
 * measures the width if the anchor needs it, then walks the characters with a 1/64-unit pen,
 * snapping each position, fetching the glyph and rebuilding its points as explicit segments.
 * Measuring and placing must skip the same characters, or the anchor would drift from the drawn
 * text. A face failure found after that walk discards its result for cells.
 */
#include "text/layout.hpp"

#include <optional>

#include "text/truetype_face.hpp"

namespace text {

namespace {

// Division rounding toward minus infinity, where C++ truncates: floor_div(-1, 64) is -1, not 0, so
// positions left of or above zero snap the same way as positive ones.
int64_t floor_div(int64_t a, int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

// Nearest multiple of `step`, exact halves going up.
int64_t round_to(int64_t v, int64_t step) { return floor_div(v + step / 2, step) * step; }

struct contour_point {
    geometry::point p;
    bool on_curve;
};

// A TrueType contour of on- and off-curve points as explicit segments, starting from an
// on-curve point (the midpoint of two off-curve ones when it has none). Two consecutive
// off-curve points imply an on-curve point midway between them.
geometry::quad_contour segments_of(const std::vector<contour_point>& pts) {
    // Needs at least one point, since the all-off-curve case reads pts[n - 1]; place() drops empty
    // contours first.
    size_t n = pts.size(), s = 0;
    while (s < n && !pts[s].on_curve) ++s;
    bool has_on_point = s < n;
    geometry::point start = has_on_point ? pts[s].p : 0.5 * (pts[n - 1].p + pts[0].p);
    size_t first = has_on_point ? s + 1 : 0, count = has_on_point ? n - 1 : n;
    geometry::quad_contour out{start, {}};
    geometry::point control{};
    bool has_control = false;
    // The extra pass at k == count feeds the start back in, closing the contour and using up a
    // pending control. On-curve A, then off-curve B and C, gives A to mid(B, C) around B, then
    // back to A around C.
    for (size_t k = 0; k <= count; ++k) {
        contour_point next = k == count ? contour_point{start, true} : pts[(first + k) % n];
        if (next.on_curve) {
            // On a straight segment the control is a leftover value, so readers must test the
            // curved flag first.
            out.segments.push_back({has_control, control, next.p});
            has_control = false;
        } else if (has_control) {
            geometry::point mid = 0.5 * (control + next.p);
            out.segments.push_back({true, control, mid});
            control = next.p;
        } else {
            control = next.p;
            has_control = true;
        }
    }
    return out;
}

// The text's width in whole pixels: its kerning values and advances, rounded down. A
// character whose glyph cannot be loaded is left out altogether, kerning included.
int64_t truetype_width(const truetype_face& face, std::string_view text) {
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

placed_glyph place(const glyph& g, int64_t origin_x, int64_t origin_y) {
    placed_glyph out;
    for (const auto& contour : g.contours) {
        if (contour.empty()) continue;
        std::vector<contour_point> pts;
        for (const auto& op : contour) {
            // Font y runs up and page y down, hence the subtraction.
            pts.push_back({{double(origin_x) + op.x / 64.0, double(origin_y) - op.y / 64.0}, op.on_curve});
        }
        out.contours.push_back(segments_of(pts));
    }
    return out;
}

}  // namespace

std::vector<placed_glyph> layout_truetype(const truetype_face& face, std::string_view text, double x, double y,
                                          double ax, double ay) {
    // Unanchored text skips the measuring pass, as its width would be multiplied by zero.
    double w = ax != 0 ? double(truetype_width(face, text)) : 0;
    auto pen_x = int64_t((x - ax * w) * 64), pen_y = int64_t((y + ay * double(face.line_height()) / 64) * 64);
    std::vector<placed_glyph> out;
    std::optional<char32_t> previous;
    for (char ch : text) {
        auto c = char32_t(uint8_t(ch));
        int64_t kern = previous ? face.kerning(*previous, c) : 0;
        // A pen at 72 snaps to 80, which is whole unit 1 plus a shift of 16; the shift is always
        // 0, 16, 32 or 48, even left of zero.
        int64_t gx = round_to(pen_x + kern, 16), gy = round_to(pen_y, 64);
        int64_t origin_x = floor_div(gx, 64), origin_y = gy / 64;
        auto g = face.glyph_of(c, gx - 64 * origin_x);
        if (!g) continue;
        // Kerning is committed only once the glyph has loaded, so a skipped character leaves both
        // pen and pair untouched.
        pen_x += kern;
        previous = c;
        // A glyph without contours, such as a space, still gets an entry, so indices match the
        // text's unless a character is skipped; weigh_overlaps relies on this.
        out.push_back(place(*g, origin_x, origin_y));
        pen_x += g->advance;
    }
    return out;
}

std::vector<placed_cell> layout_bitmap(std::string_view text, double x, double y, double ax, double ay, int scale) {
    const int64_t advance = int64_t(bitmap_face::advance) * scale;
    int64_t width = 0;
    for (char ch : text) width += bitmap_face::glyph_of(uint8_t(ch)) ? advance : 0;
    auto pen_x = int64_t((x - ax * double(width)) * 64), pen_y = int64_t((y + ay * bitmap_face::cell_height * scale) * 64);
    int64_t left = floor_div(pen_x + 32, 64), top = floor_div(pen_y + 32, 64) - int64_t(bitmap_face::ascent) * scale;
    std::vector<placed_cell> out;
    for (char ch : text) {
        const bitmap_face::cell* cell = bitmap_face::glyph_of(uint8_t(ch));
        if (!cell) continue;
        out.push_back({left, top, cell, scale});
        left += advance;
    }
    return out;
}

laid_out_text lay_out(const truetype_face* face, std::string_view text, double x, double y, double ax, double ay) {
    if (face) {
        laid_out_text t{layout_truetype(*face, text, x, y, ax, ay), {}};
        // Checked after layout because glyphs are read during it.
        if (face->status().ok()) return t;
    }
    return {{}, layout_bitmap(text, x, y, ax, ay)};
}

}  // namespace text
