#include "outputs/pdf_documents.hpp"

#include "backends/pdf_page.hpp"
#include "design/dimensions.hpp"
#include "outputs/made_for.hpp"

namespace outputs {

namespace {

constexpr const char* title = "Stencil sheets";

double points(double mm) { return mm * backends::points_per_mm; }

// The document's own failure first, or else the file's: its making, or its being put in place.
io::status finished(const io::status& document, io::file_writer& file) {
    if (!document.ok() && document.error() == 0) return io::status(document).about(file.path());
    return file.commit();
}

}  // namespace

vector_pdf::vector_pdf(io::destination& d, std::string name, const design::parameters& p, const std::string& producer)
    : destination_(d), name_(std::move(name)), subject_(made_for(p, recording::always)), producer_(producer) {}

// A failure of the file is the document's, told when it is finished.
io::status vector_pdf::add(const sheet& s) {
    if (!writer_) {
        file_ = destination_.create(name_);
        writer_.emplace(*file_, design::layer_count, pdf::document_info{title, subject_, producer_},
                        backends::pdf_group_names());
    }
    const design::fcoords size = s.parameters().paper.size;
    writer_->add_page({points(size.X), points(size.Y), s.label().label.text, backends::pdf_page_content(s.drawing())});
    return {};
}

io::status vector_pdf::finish() {
    if (!writer_) return io::status::failure("the document is incomplete", name_);
    return finished(writer_->finish(), *file_);
}

image_pdf::image_pdf(io::destination& d, std::string name, const design::parameters& p, const std::string& producer)
    : destination_(d), name_(std::move(name)), subject_(made_for(p, recording::when_not_as_designed)),
      producer_(producer) {}

io::status image_pdf::add(const sheet& s) {
    if (!writer_) {
        file_ = destination_.create(name_);
        writer_.emplace(*file_, design::layer_count, title, producer_, subject_);
    }
    const design::fcoords size = s.parameters().paper.size;
    const sheet::image& image = s.raster();
    writer_->add_page({image.width, image.height, points(size.X), points(size.Y), s.label().label.text, image.data});
    return {};
}

io::status image_pdf::finish() {
    if (!writer_) return io::status::failure("the document is incomplete", name_);
    return finished(writer_->finish(), *file_);
}

}  // namespace outputs
