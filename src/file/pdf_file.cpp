#include "file/pdf_file.hpp"

namespace file {

namespace {

constexpr double points_per_mm = 72 / 25.4;

}  // namespace

pdf_file::pdf_file(const std::string& path, int pages, const std::string& producer, const design::paper& paper)
    : file_(path), writer_(file_, pages, "Stencil sheets", producer),
      size_{paper.size.X * points_per_mm, paper.size.Y * points_per_mm}, ok_(file_.is_open() && writer_.begin()) {}

png::byte_sink* pdf_file::begin_page(const std::string& label, int width, int height) {
    ok_ = ok_ && writer_.begin_page({width, height, size_.X, size_.Y, label});
    return ok_ ? &writer_.image_data() : nullptr;
}

void pdf_file::end_page() { ok_ = ok_ && writer_.end_page(); }

bool pdf_file::commit(std::string& error) {
    ok_ = ok_ && writer_.finish() && file_.commit();
    if (!ok_) error = !file_.error().empty() ? file_.error() : "the document is incomplete";
    return ok_;
}

}  // namespace file
