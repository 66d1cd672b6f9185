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
// The built-in face's cells of a line under the label are enlarged up to this many times: to
// 78 steps of the label grid, 2.6 mm, their ink from the top of an 'h' to the foot of a 'p'
// 2.2 mm, near the font's line at its 2.5 mm em. The label's own cells keep their size, as a
// run without a font has always drawn them.
constexpr int line_cell_scale = 6;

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
io::status check_vertices(const laid_out_text& t, const std::string& name) {
    size_t vertices = 0;
    for (const placed_glyph& g : t.glyphs) {
        for (const geometry::quad_contour& c : g.contours) {
            vertices += geometry::flattened(geometry::raised(c, 1 / design::label_grid), design::glyph_tolerance).size();
        }
    }
    if (vertices <= max_label_vertices) return {};
    return io::status::failure("the outline of " + name + " takes over " + std::to_string(max_label_vertices) + " points to draw");
}

// Whether the point (in millimetres) lies outside the room.
bool outside(const design::bounds& room, double x, double y) {
    return x < room.left || x > room.right || y < room.top || y > room.bottom;
}

// The laid-out glyphs stay within the room the design gives the label.
io::status check_room(const laid_out_text& t, const design::bounds& room, const std::string& name) {
    for (const placed_glyph& g : t.glyphs) {
        for (const geometry::quad_contour& c : g.contours) {
            auto out_of_room = [&room](geometry::point p) { return outside(room, p.x / design::label_grid, p.y / design::label_grid); };
            bool out = out_of_room(c.start);
            for (const geometry::quad_segment& s : c.segments) out = out || out_of_room(s.to) || (s.curved && out_of_room(s.control));
            if (out) return io::status::failure(name + " does not fit between the outline and the grid on the paper");
        }
    }
    return {};
}

// Whether the face can draw the label `l`: fine, or why not (naming the font). A reason about
// characters says when they are those of a line under the layer's label (`line`), which may
// need characters the label does not; a failure of the font's file is the file's alone.
io::status check_face(const truetype_face& face, const design::label& l, const laid_out_text& t, const std::string& font,
                      bool line) {
    const std::string name = line ? "the line under the label" : "the label";
    auto of_characters = [&](io::status s) {
        return s.ok() || !line || !face.status().ok() ? s : io::status::failure(s.reason() + " in " + name);
    };
    io::status s = of_characters(check_characters(face, l.text));
    if (s.ok()) s = of_characters(check_glyphs(face, l.text));
    if (s.ok()) s = check_room(t, l.room, name);
    if (s.ok()) s = check_vertices(t, name);
    if (s.ok()) s = of_characters(check_ink(face, l));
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
            const ink_run r{millimetres(c.left + col * c.scale), millimetres(c.top + row * c.scale),
                            millimetres(c.left + end * c.scale), millimetres(c.top + (row + 1) * c.scale)};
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

// The label in the built-in face, its cells enlarged `scale` times.
laid_out_text in_built_in_face(const design::label& l, int scale) {
    return {{}, layout_bitmap(l.text, l.origin.X * design::label_grid, l.origin.Y * design::label_grid, 0, 0, scale)};
}

// Whether every inked run of the label's cells, enlarged `scale` times, stays within its room.
bool fits_its_room(const design::label& l, int scale) {
    for (const placed_cell& c : in_built_in_face(l, scale).cells) {
        for (const ink_run& r : cell_in_millimetres(c).runs) {
            if (outside(l.room, r.left, r.top) || outside(l.room, r.right, r.bottom)) return false;
        }
    }
    return true;
}

// The factor for the built-in face's cells of the lines under the label (every label but the
// first): the largest up to line_cell_scale with which each stays within its room, one for
// them all so that they keep one size; 1 when none does.
int line_scale(const std::vector<sheet_label>& labels) {
    for (int scale = line_cell_scale; scale > 1; --scale) {
        if (std::all_of(labels.begin() + 1, labels.end(), [scale](const sheet_label& l) { return fits_its_room(l.label, scale); })) {
            return scale;
        }
    }
    return 1;
}

// The label in the font at `font_path`, read afresh for it: fine, with its glyphs laid out in
// `label`; or why the font cannot draw it.
io::status lay_out_in_font(sheet_label& label, const std::string& font_path, bool line) {
    const design::label& l = label.label;
    loaded_face f = load_font_face(font_path, l.em * design::label_grid);
    if (!f.face) return std::move(f.status);
    label.glyphs = lay_out(f.face.get(), l.text, l.origin.X * design::label_grid, l.origin.Y * design::label_grid, 0, 0);
    // A read that failed while the glyphs were read made the layout give way already.
    if (!f.face->status().ok()) return f.face->status();
    return check_face(*f.face, l, label.glyphs, font_path, line);
}

}  // namespace

std::vector<sheet_label> lay_out_labels(const std::vector<design::shape>& shapes, const std::string& font_path) {
    std::vector<sheet_label> labels;
    io::status font;
    for (size_t i = 0; i < shapes.size(); ++i) {
        const auto* l = std::get_if<design::label>(&shapes[i].geometry);
        if (!l) continue;
        labels.push_back({*l, i, {}, {}, {}});
        if (font.ok()) font = lay_out_in_font(labels.back(), font_path, labels.size() > 1);
    }
    if (!font.ok()) {
        const int scale = line_scale(labels);
        for (sheet_label& l : labels) l.glyphs = in_built_in_face(l.label, &l == &labels.front() ? 1 : scale), l.font = font;
    }
    for (sheet_label& l : labels) l.inked = inked(l.glyphs);
    return labels;
}

}  // namespace text
