// The outputs of one document for the whole run, a page per sheet: the print-ready vector
// PDF and the PDF of the sheets' own images.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "outputs/formats.hpp"
#include "pdf/image_pdf_writer.hpp"
#include "pdf/vector_pdf_writer.hpp"

namespace outputs {

// What both documents hold: their file, made when the first page comes, so that a run
// refused before its first sheet leaves nothing behind.
class document_file {
protected:
    document_file(const format& f, const run_values& v, std::string name, std::string subject);

    std::vector<file_name> files() const { return {{name_, &format_, -1}}; }
    io::file_writer& file();
    // The document's failure, or else the file's.
    io::status finished(bool begun, const io::status& document);

    const format& format_;
    io::destination& destination_;
    std::string name_, subject_, producer_;
    int layers_;
    std::unique_ptr<io::file_writer> file_;
};

// The sheets as vector pages that print at true scale, each feature on a layer of its own
// (backends/pdf_page.hpp); it records the values it was made for as its subject.
class vector_pdf final : public output, document_file {
public:
    vector_pdf(const format& f, const run_values& v, std::string name);

    std::vector<file_name> files() const override { return document_file::files(); }
    made_share make(const sheet& s) override;
    io::status finish() override;

private:
    void put_page(const pdf::vector_page& page);

    std::optional<pdf::vector_pdf_writer> writer_;
};

// The sheets as pages of their own images, whose data is each sheet's PNG image data.
class image_pdf final : public output, document_file {
public:
    image_pdf(const format& f, const run_values& v, std::string name);

    std::vector<file_name> files() const override { return document_file::files(); }
    made_share make(const sheet& s) override;
    io::status finish() override;

private:
    void put_page(const sheet& s);

    std::optional<pdf::image_pdf_writer> writer_;
};

}  // namespace outputs
