/*
 * Writes a PDF in which each page is one image filling it, passing objects to the sink as they are
 * made. The constructor writes the header, add_page() the four objects of the next page, and
 * finish() the objects that need the whole list of pages. They share the object_writer, which
 * keeps the byte offsets, the first failure and the labels, whose count is the number of pages so
 * far.
 */
#include "pdf/image_pdf_writer.hpp"

#include <cerrno>
#include <vector>

namespace pdf {

// Page k has objects 4 + 4k to 7 + 4k: the page, its content stream, its image and the
// image's length.
image_pdf_writer::image_pdf_writer(io::byte_sink& out, int page_count, std::string title, std::string producer,
                                   std::string subject)
    : w_(out, size_t(4 + 4 * page_count)), page_count_(page_count), title_(std::move(title)),
      producer_(std::move(producer)), subject_(std::move(subject)) {
    w_.header("1.4");
}

void image_pdf_writer::add_page(const page_image& p) {
    // Its objects would have no numbers in the table.
    if (int(w_.pages()) == page_count_) {
        w_.fail(EINVAL);
        return;
    }
    // Worked out before add_page_label() raises pages(). For the third page pages() is 2, so its
    // objects are 12, 13, 14 and 15.
    int page = page_object(int(w_.pages())), content = page + 1, image = page + 2, length = page + 3;
    w_.add_page_label(p.label);
    std::string width = number(p.width_pt), height = number(p.height_pt);
    // PDF draws an image into a unit square, which this matrix stretches to the page.
    std::string draw = "q " + width + " 0 0 " + height + " 0 0 cm /Im0 Do Q";
    w_.begin_object(page);
    w_.put("<< /Type /Page /Parent " + ref(page_tree) + " /MediaBox [0 0 " + width + " " + height +
           "] /Resources << /XObject << /Im0 " + ref(image) + " >> >> /Contents " + ref(content) + " >>\nendobj\n");
    w_.begin_object(content);
    w_.put("<< /Length " + std::to_string(draw.size()) + " >>\nstream\n" + draw + "\nendstream\nendobj\n");
    w_.begin_object(image);
    std::string columns = std::to_string(p.width);
    w_.put("<< /Type /XObject /Subtype /Image /Width " + columns + " /Height " + std::to_string(p.height) +
           " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode /DecodeParms << /Predictor 15 /Colors 3 "
           "/BitsPerComponent 8 /Columns " + columns + " >> /Length " + ref(length) + " >>\nstream\n");
    w_.put_bytes(p.image_data.data(), p.image_data.size());
    w_.put("\nendstream\nendobj\n");
    w_.begin_object(length);
    // The image bytes alone, without the newline put before endstream.
    w_.put(std::to_string(p.image_data.size()) + "\nendobj\n");
}

io::status image_pdf_writer::finish() {
    if (!w_.status().ok()) return w_.status();
    // A page too many has already failed the status, so this catches too few.
    if (int(w_.pages()) != page_count_) return io::status::failure("the document is incomplete");
    std::vector<int> pages;
    for (int k = 0; k < page_count_; ++k) pages.push_back(page_object(k));
    w_.page_tree_and_catalogue(pages);
    w_.begin_object(information);
    std::string subject = subject_.empty() ? "" : " /Subject " + literal(subject_);
    w_.put("<< /Title " + literal(title_) + subject + " /Producer " + literal(producer_) + " >>\nendobj\n");
    // After the last object, since it lists where each began, and before the trailer, which points
    // to it.
    w_.cross_reference();
    w_.trailer();
    return w_.status();
}

}  // namespace pdf
