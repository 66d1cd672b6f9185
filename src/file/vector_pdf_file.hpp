// The print-ready PDF of the sheets: one vector page of the paper's size per sheet, each
// feature on a layer of its own (see backends/pdf_page.hpp). Like a sheet, it is written to a
// temporary file beside its name and renamed into place only when complete.
#pragma once

#include <string>
#include <vector>

#include "design/parameters.hpp"
#include "design/shapes.hpp"
#include "file/atomic_file.hpp"
#include "pdf/vector_pdf_writer.hpp"

namespace text {
class truetype_face;
}

namespace file {

class vector_pdf_file {
public:
    // A document of `pages` sheets at `path` made with `p`, `producer` the program that made it.
    vector_pdf_file(const std::string& path, int pages, const std::string& producer, const design::parameters& p);

    // The next sheet's page, its label laid out in `face` (null: the built-in face). Does
    // nothing once the file has failed.
    void add_page(const std::vector<design::shape>& shapes, const text::truetype_face* face);
    // Finishes the document and renames it into place. Returns false with the system's
    // reason in `error` when it could not be written.
    bool commit(std::string& error);

private:
    atomic_file file_;
    pdf::vector_pdf_writer writer_;
    design::paper paper_;
};

}  // namespace file
