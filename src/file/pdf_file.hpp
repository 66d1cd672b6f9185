// The print-ready PDF of the sheets: one A4 page per sheet carrying the sheet's image, whose
// data is the sheet's own zlib stream as its PNG is encoded. Like a sheet, it is written to a
// temporary file beside its name and renamed into place only when complete.
#pragma once

#include <string>

#include "file/atomic_file.hpp"
#include "pdf/pdf_writer.hpp"

namespace file {

class pdf_file {
public:
    // A document of `pages` sheets at `path`, with `producer` as the program that made it and
    // `subject`, when not empty, as what the sheets were made for.
    pdf_file(const std::string& path, int pages, const std::string& producer, const std::string& subject = "");

    // Where the next sheet's image data goes: an A4 page of its own labelled `label`, for a
    // sheet of width x height pixels. Null once the file has failed.
    png::byte_sink* begin_page(const std::string& label, int width, int height);
    void end_page();
    // Finishes the document and renames it into place. Returns false with the system's
    // reason in `error` when it could not be written.
    bool commit(std::string& error);

private:
    atomic_file file_;
    pdf::pdf_writer writer_;  // its status is the document's: a file that is not open refuses every byte
};

}  // namespace file
