// Streams a PDF of full-page images: each page exactly the given size, carrying one RGB
// image that fills it. The image data is a zlib stream of PNG-filtered rows, which PDF
// reads with the PNG predictors (/Predictor 15), so a PNG's IDAT stream goes in as it is.
//
// Objects are written as they are known: a page's dictionary, its content stream and its
// image, whose length follows it as an indirect object; the page tree, the catalogue and
// the document information come last, then the cross-reference table. Nothing but the
// object offsets is kept in memory.
//
// The catalogue asks viewers not to scale the pages when printing, and labels each page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "png/png_writer.hpp"
#include "io/status.hpp"

namespace pdf {

struct page_image {
    int width, height;             // pixels
    double width_pt, height_pt;    // the page, in points
    std::string label;             // the page label viewers show
};

class pdf_writer {
public:
    // `page_count` pages will follow. Nothing is written until begin(). An empty `subject`
    // is left out of the document information.
    pdf_writer(io::byte_sink& out, int page_count, std::string title, std::string producer, std::string subject = "");

    // The header. Every call returns false once the sink has failed.
    bool begin();
    // A page's objects up to the start of its image data. A page beyond those announced
    // fails the document.
    bool begin_page(const page_image& page);
    // The page's image data, the zlib stream, in as many pieces as it comes.
    io::byte_sink& image_data() { return image_data_; }
    // Ends the image stream and writes its length.
    bool end_page();
    // The page tree, catalogue, information, cross-reference table and trailer; false too
    // when fewer pages than announced were written.
    bool finish();
    // The first failure: the sink's errno, or EINVAL for a page too many.
    const io::status& status() const { return status_; }

private:
    class counted_sink final : public io::byte_sink {
    public:
        explicit counted_sink(pdf_writer& w) : w_(w) {}
        bool write(const uint8_t* data, size_t size) override;

    private:
        pdf_writer& w_;
    };

    bool put(const std::string& text);
    bool put_bytes(const uint8_t* data, size_t size);
    bool begin_object(int number);
    int page_object(int page) const { return 4 + 4 * page; }

    io::byte_sink& out_;
    int page_count_;
    std::string title_, producer_, subject_;
    std::vector<std::string> labels_;
    std::vector<uint64_t> offsets_;  // of each object, by number; 0 for object 0
    uint64_t written_ = 0;
    uint64_t stream_start_ = 0;
    int page_ = -1;
    io::status status_;
    counted_sink image_data_{*this};
};

// A text string in PDF literal syntax: parentheses and backslashes escaped.
std::string literal(const std::string& text);

// The cross-reference table of objects 0 to offsets.size() - 1, object 0 the free head and
// every other at its byte offset.
std::string cross_reference_table(const std::vector<uint64_t>& offsets);

}  // namespace pdf
