// The outputs of one document for the whole run, a page per sheet: the print-ready vector
// PDF and the PDF of the sheets' own images.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "io/destination.hpp"
#include "outputs/output.hpp"
#include "pdf/image_pdf_writer.hpp"
#include "pdf/vector_pdf_writer.hpp"

namespace outputs {

// The sheets as vector pages that print at true scale, each feature on a layer of its own
// (backends/pdf_page.hpp); it records the values it was made for as its subject.
class vector_pdf final : public output {
public:
    vector_pdf(io::destination& d, std::string name, const design::parameters& p, const std::string& producer);

    std::vector<file_name> files() const override { return {{name_, "--pdf"}}; }
    io::status add(const sheet& s) override;
    io::status finish() override;

private:
    io::destination& destination_;
    std::string name_, subject_, producer_;
    // Made when the first page comes, so that a run refused before its first sheet leaves
    // nothing behind.
    std::unique_ptr<io::file_writer> file_;
    std::optional<pdf::vector_pdf_writer> writer_;
};

// The sheets as pages of their own images, whose data is each sheet's PNG image data.
class image_pdf final : public output {
public:
    image_pdf(io::destination& d, std::string name, const design::parameters& p, const std::string& producer);

    std::vector<file_name> files() const override { return {{name_, "--image-pdf"}}; }
    io::status add(const sheet& s) override;
    io::status finish() override;

private:
    io::destination& destination_;
    std::string name_, subject_, producer_;
    std::unique_ptr<io::file_writer> file_;  // as the vector PDF's
    std::optional<pdf::image_pdf_writer> writer_;
};

}  // namespace outputs
