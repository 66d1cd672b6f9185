#include "text/label.hpp"

#include <algorithm>
#include <cstdlib>
#include <map>

#include "geometry/cubic_flatten.hpp"
#include "geometry/cubic_path.hpp"
#include "text/label_ink.hpp"
#include "text/truetype_face.hpp"

namespace text {

namespace {

// Far beyond what a real label glyph has (under a hundred points), and bounding the work of
// flattening it within the reach below.
constexpr size_t max_glyph_points = 1000;
// Far beyond a real label's outline flattened within design::glyph_tolerance (some 300
// points for "Layer N", a few thousand for a line of what the sheet was made for), and small
// enough that no file of a label grows beyond a few megabytes: the DXF's polylines take some
// 65 bytes a point.
constexpr size_t max_label_vertices = 20000;
// How far from its origin a glyph may reach (real ones keep within one em), in half ems, and
// how far its pen may advance, in ems.
constexpr int64_t max_reach_halves = 3, max_advance = 2;

std::string quoted(char c) { return std::string("'") + c + "'"; }

// Every character of every label has a glyph of its own, so that no two labels can come out
// alike, nor a label with a character missing.
io::status check_characters(const truetype_face& face, const std::string& text) {
    std::map<unsigned, char> owner;
    for (char c : design::label_characters() + text) {
        const unsigned index = face.glyph_index(uint8_t(c));
        if (index == 0) return io::status::failure("no glyph for " + quoted(c));
        auto [at, fresh] = owner.emplace(index, c);
        if (!fresh && at->second != c) return io::status::failure(quoted(at->second) + " and " + quoted(c) + " share one glyph");
    }
    return {};
}

// Each glyph drawn has an outline (the space excepted), an advance and a reach in proportion
// to the em, and a bounded number of points.
io::status check_glyphs(const truetype_face& face, const std::string& text) {
    const int64_t em = face.em_64();
    for (char c : text) {
        const std::optional<glyph> g = face.glyph_of(uint8_t(c), 0);
        if (!g) return io::status::failure("the glyph for " + quoted(c) + " cannot be loaded");
        if (g->contours.empty() && c != ' ') return io::status::failure("the glyph for " + quoted(c) + " has no outline");
        if (g->advance <= 0 || g->advance > max_advance * em) {
            return io::status::failure("the glyph for " + quoted(c) + " advances out of proportion to the em");
        }
        size_t points = 0;
        for (const auto& contour : g->contours) {
            points += contour.size();
            for (const outline_point& p : contour) {
                if (2 * std::max(std::abs(p.x), std::abs(p.y)) > max_reach_halves * em) {
                    return io::status::failure("the glyph for " + quoted(c) + " reaches far beyond the em");
                }
            }
        }
        if (points > max_glyph_points) {
            return io::status::failure("the glyph for " + quoted(c) + " has over " + std::to_string(max_glyph_points) + " points");
        }
    }
    return {};
}

// The laid-out glyphs take a bounded number of points where a file flattens them.
io::status check_vertices(const laid_out_text& t) {
    size_t vertices = 0;
    for (const placed_glyph& g : t.glyphs) {
        for (const geometry::quad_contour& c : g.contours) {
            vertices += geometry::flattened(geometry::raised(c, 1 / design::label_grid), design::glyph_tolerance).size();
        }
    }
    if (vertices <= max_label_vertices) return {};
    return io::status::failure("the label's outline takes over " + std::to_string(max_label_vertices) + " points to draw");
}

// The laid-out glyphs stay within the room the design gives the label.
io::status check_room(const laid_out_text& t, const design::bounds& room) {
    for (const placed_glyph& g : t.glyphs) {
        for (const geometry::quad_contour& c : g.contours) {
            auto outside = [&room](geometry::point p) {
                const double x = p.x / design::label_grid, y = p.y / design::label_grid;
                return x < room.left || x > room.right || y < room.top || y > room.bottom;
            };
            bool out = outside(c.start);
            for (const geometry::quad_segment& s : c.segments) out = out || outside(s.to) || (s.curved && outside(s.control));
            if (out) return io::status::failure("the label does not fit between the outline and the grid on the paper");
        }
    }
    return {};
}

// Whether the face can draw the label `l`: fine, or why not (naming the font).
io::status check_face(const truetype_face& face, const design::label& l, const laid_out_text& t, const std::string& font) {
    io::status s = check_characters(face, l.text);
    if (s.ok()) s = check_glyphs(face, l.text);
    if (s.ok()) s = check_room(t, l.room);
    if (s.ok()) s = check_vertices(t);
    if (s.ok()) s = check_ink(face, l);
    return s.about(font);
}

double millimetres(int64_t step) { return double(step) / design::label_grid; }
geometry::point millimetres(geometry::point p) { return {p.x / design::label_grid, p.y / design::label_grid}; }

label_glyph glyph_in_millimetres(const placed_glyph& g) {
    label_glyph out;
    for (const geometry::quad_contour& c : g.contours) {
        geometry::quad_contour& mm = out.contours.emplace_back(geometry::quad_contour{millimetres(c.start), c.segments});
        for (geometry::quad_segment& s : mm.segments) s.control = millimetres(s.control), s.to = millimetres(s.to);
        out.outline.push_back(geometry::raised(c, 1 / design::label_grid));
    }
    return out;
}

// The runs of a cell's set pixels, row by row.
label_glyph cell_in_millimetres(const placed_cell& c) {
    auto set = [&c](int row, int col) { return bitmap_face::is_set(*c.cell, row, col); };
    label_glyph out;
    for (int row = 0; row < bitmap_face::cell_height; ++row) {
        for (int col = 0; col < bitmap_face::cell_width; ++col) {
            if (!set(row, col)) continue;
            int end = col + 1;
            while (set(row, end)) ++end;
            const ink_run r{millimetres(c.left + col), millimetres(c.top + row), millimetres(c.left + end),
                            millimetres(c.top + row + 1)};
            out.runs.push_back(r);
            out.outline.push_back(
                {{r.left, r.top}, {{false, {}, {}, {r.right, r.top}}, {false, {}, {}, {r.right, r.bottom}}, {false, {}, {}, {r.left, r.bottom}}}, true});
            col = end;
        }
    }
    return out;
}

// The glyphs and cells that ink anything, in their order.
std::vector<label_glyph> inked(const laid_out_text& t) {
    std::vector<label_glyph> glyphs;
    for (const placed_glyph& g : t.glyphs) {
        if (!g.contours.empty()) glyphs.push_back(glyph_in_millimetres(g));
    }
    for (const placed_cell& c : t.cells) {
        if (label_glyph g = cell_in_millimetres(c); !g.runs.empty()) glyphs.push_back(std::move(g));
    }
    return glyphs;
}

}  // namespace

sheet_label lay_out_label(const design::label& l, size_t shape, const std::string& font_path) {
    loaded_face f = load_font_face(font_path, l.em * design::label_grid);
    const double x = l.origin.X * design::label_grid, y = l.origin.Y * design::label_grid;
    sheet_label label{l, shape, lay_out(f.face.get(), l.text, x, y, 0, 0), {}, std::move(f.status)};
    if (f.face) {
        // A read that failed while the glyphs were read made the layout give way already.
        label.font = f.face->status();
        if (label.font.ok()) label.font = check_face(*f.face, l, label.glyphs, font_path);
        if (!label.font.ok()) label.glyphs = lay_out(nullptr, l.text, x, y, 0, 0);
    }
    label.inked = inked(label.glyphs);
    return label;
}

}  // namespace text
