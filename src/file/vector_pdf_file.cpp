/*
 * Builds a PDF of drawn pages: the constructor starts the document, each add_page appends one
 * sheet, and commit finishes and renames it. A failure on the way turns later pages into no-ops
 * and surfaces in commit.
 */
#include "file/vector_pdf_file.hpp"

#include "backends/pdf_page.hpp"

namespace file {

vector_pdf_file::vector_pdf_file(const std::string& path, int pages, const std::string& producer,
                                 const design::parameters& p)
    : file_(path),
      writer_(file_, pages, {"Stencil sheets", design::describe(p), producer}, backends::pdf_group_names()),
      paper_(p.paper) {
    if (file_.is_open()) writer_.begin();
}

void vector_pdf_file::add_page(const std::vector<design::shape>& shapes, const text::truetype_face* face) {
    if (!file_.is_open() || !writer_.status().ok()) return;
    // A sheet without a label gets a page with an empty one.
    const design::label* label = design::label_of(shapes);
    writer_.add_page({paper_.size.X * backends::points_per_mm, paper_.size.Y * backends::points_per_mm,
                      label ? label->text : "", backends::pdf_page_content(shapes, face, paper_)});
}

bool vector_pdf_file::commit(std::string& error) {
    // finish must precede the file's commit, since it still writes through file_.
    bool ok = file_.is_open() && writer_.status().ok() && writer_.finish() && file_.commit();
    if (!ok) error = !file_.error().empty() ? file_.error() : "the document is incomplete";
    return ok;
}

}  // namespace file
