#include "outputs/pdf_documents.hpp"

#include "backends/pdf_page.hpp"
#include "outputs/made_for.hpp"

namespace outputs {

namespace {

constexpr const char* title = "Stencil sheets";

double points(double mm) { return mm * backends::points_per_mm; }

}  // namespace

document_file::document_file(const format& f, const run_values& v, std::string name, std::string subject)
    : format_(f), destination_(v.destination), name_(std::move(name)), subject_(std::move(subject)),
      producer_(v.producer), layers_(v.layers) {}

io::file_writer& document_file::file() {
    if (!file_) file_ = destination_.create(name_);
    return *file_;
}

io::status document_file::finished(bool begun, const io::status& document) {
    if (!begun) return io::status::failure("the document is incomplete", name_);
    return file_->commit_written(document);
}

vector_pdf::vector_pdf(const format& f, const run_values& v, std::string name)
    : document_file(f, v, std::move(name), made_for(v.parameters, recording::always)) {}

// The page's content compressed; a failure of the file is the document's, told when it is
// finished.
made_share vector_pdf::make(const sheet& s) {
    const design::fcoords size = s.parameters().paper.size;
    pdf::vector_page page{points(size.X), points(size.Y), s.label().label.text,
                          pdf::content_stream(backends::pdf_page_content(s.drawing()))};
    return [this, page = std::move(page)] {
        put_page(page);
        return io::status{};
    };
}

void vector_pdf::put_page(const pdf::vector_page& page) {
    if (!writer_) {
        writer_.emplace(file(), layers_, pdf::document_info{title, subject_, producer_}, backends::pdf_group_names());
    }
    writer_->add_page(page);
}

io::status vector_pdf::finish() { return finished(writer_.has_value(), writer_ ? writer_->finish() : io::status{}); }

image_pdf::image_pdf(const format& f, const run_values& v, std::string name)
    : document_file(f, v, std::move(name), made_for(v.parameters, recording::when_not_as_designed)) {}

// The page is the sheet's image data, which the sheet keeps.
made_share image_pdf::make(const sheet& s) {
    s.raster();
    return [this, &s] {
        put_page(s);
        return io::status{};
    };
}

void image_pdf::put_page(const sheet& s) {
    if (!writer_) writer_.emplace(file(), layers_, title, producer_, subject_);
    const design::fcoords size = s.parameters().paper.size;
    const sheet::image& image = s.raster();
    writer_->add_page({image.width, image.height, points(size.X), points(size.Y), s.label().label.text, image.data});
}

io::status image_pdf::finish() { return finished(writer_.has_value(), writer_ ? writer_->finish() : io::status{}); }

}  // namespace outputs
