// The PDF of the sheets' images: one page of the paper's size per sheet carrying its image, whose
// data is the sheet's own zlib stream as its PNG is encoded. Like a sheet, it is written to a
// temporary file beside its name and renamed into place only when complete.
#pragma once

#include <string>

#include "design/parameters.hpp"
#include "file/atomic_file.hpp"
#include "pdf/pdf_writer.hpp"

namespace file {

class pdf_file {
public:
    // A document of `pages` sheets of `paper` at `path`, with `producer` as the program that
    // made it and `subject`, when not empty, as what the sheets were made for.
    pdf_file(const std::string& path, int pages, const std::string& producer, const design::paper& paper = design::a4,
             const std::string& subject = "");

    // Where the next sheet's image data goes: a page of its own labelled `label`, for a
    // sheet of width x height pixels. Null once the file has failed.
    io::byte_sink* begin_page(const std::string& label, int width, int height);
    void end_page();
    // Finishes the document and renames it into place. Returns false with the system's
    // reason in `error` when it could not be written.
    bool commit(std::string& error);

private:
    atomic_file file_;
    pdf::pdf_writer writer_;  // its status is the document's: a file that is not open refuses every byte
    design::fcoords size_;    // points
};

}  // namespace file
