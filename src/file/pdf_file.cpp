/*
 * Streams sheet images into a PDF: the constructor starts the document, each begin_page hands out
 * the sink for one image and end_page closes that page, and commit finishes the document before
 * renaming it.
 */
#include "file/pdf_file.hpp"

namespace file {

namespace {

// An inch is 72 points or 25.4 mm, so 210 mm becomes about 595.28 points.
constexpr double points_per_mm = 72 / 25.4;

}  // namespace

// The writer is built on file_, so file_ must stay declared before it.
pdf_file::pdf_file(const std::string& path, int pages, const std::string& producer, const design::paper& paper,
                   const std::string& subject)
    : file_(path), writer_(file_, pages, "Stencil sheets", producer, subject),
      size_{paper.size.X * points_per_mm, paper.size.Y * points_per_mm} {
    writer_.begin();
}

io::byte_sink* pdf_file::begin_page(const std::string& label, int width, int height) {
    bool begun = writer_.begin_page({width, height, size_.X, size_.Y, label});
    return begun ? &writer_.image_data() : nullptr;
}

void pdf_file::end_page() { writer_.end_page(); }

bool pdf_file::commit(std::string& error) {
    if (writer_.finish() && file_.commit()) return true;
    // The file's own reason first: it also knows why it could not be made or renamed.
    error = !file_.error().empty()     ? file_.error()
            : !writer_.status().ok()   ? writer_.status().message()
                                       : "the document is incomplete";
    return false;
}

}  // namespace file
