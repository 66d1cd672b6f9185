#include "text/label.hpp"

#include "text/truetype_face.hpp"

namespace text {

sheet_label lay_out_label(const design::label& l, const std::string& font_path) {
    loaded_face f = load_font_face(font_path, design::label_em * design::label_grid);
    const double x = l.origin.X * design::label_grid, y = l.origin.Y * design::label_grid;
    sheet_label label{l.text, lay_out(f.face.get(), l.text, x, y, 0, 0), std::move(f.status)};
    if (f.face) label.font = f.face->status();
    return label;
}

}  // namespace text
