// A PDF of full-page images: each page exactly the given size, carrying one RGB image that
// fills it. The image data is a zlib stream of PNG-filtered rows, which PDF reads with the
// PNG predictors (/Predictor 15), so a PNG's image data goes in as it is.
//
// Each page is written as it comes: its dictionary, its content stream and its image, whose
// length follows it as an indirect object; the page tree, the catalogue and the document
// information come last (see object_writer.hpp).
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "pdf/object_writer.hpp"

namespace pdf {

struct page_image {
    int width, height;                    // pixels
    double width_pt, height_pt;           // the page, in points
    std::string label;                    // the page label viewers show
    std::span<const uint8_t> image_data;  // the zlib stream of the PNG-filtered rows
};

class image_pdf_writer {
public:
    // `page_count` pages will follow; the header is written at once. An empty `subject` is
    // left out of the document information.
    image_pdf_writer(io::byte_sink& out, int page_count, std::string title, std::string producer,
                     std::string subject = "");

    // A page beyond those announced fails the document (EINVAL).
    void add_page(const page_image& page);
    // The page tree, catalogue, information, cross-reference table and trailer. Fine, or the
    // first failure; too few pages fail it too.
    io::status finish();

private:
    int page_object(int page) const { return 4 + 4 * page; }

    object_writer w_;
    int page_count_;
    std::string title_, producer_, subject_;
};

}  // namespace pdf
