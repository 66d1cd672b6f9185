/*
 * Writes a PDF of full-page images whose compressed data may arrive in pieces. The calls go in
 * order: begin(), then for each page begin_page(), the data through image_data(), and end_page(),
 * and at last finish(). All output passes through put_bytes(), whose running count gives both the
 * object offsets and the length of each image stream. The first failure stays in status_, so the
 * steps between need not check their results.
 */
#include "pdf/pdf_writer.hpp"

#include <cerrno>
#include <cstdio>

namespace pdf {

namespace {

// Objects 1 to 3 are the catalogue, the page tree and the information; page k has objects
// 4 + 4k to 7 + 4k: the page, its content stream, its image and the image's length.
constexpr int catalogue = 1, page_tree = 2, information = 3;

// Points to four decimals: enough to state a page size to a micrometre.
std::string number(double v) {
    // Ample for a page size: 612 becomes "612.0000", 8 characters.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4f", v);
    return buf;
}

std::string ref(int object) { return std::to_string(object) + " 0 R"; }

}  // namespace

std::string cross_reference_table(const std::vector<uint64_t>& offsets) {
    std::string table = "xref\n0 " + std::to_string(offsets.size()) + "\n0000000000 65535 f \n";
    for (size_t i = 1; i < offsets.size(); ++i) {
        // 20 bytes of fixed width, which the format demands, and the terminating null.
        char entry[21];
        std::snprintf(entry, sizeof entry, "%010llu 00000 n \n", static_cast<unsigned long long>(offsets[i]));
        table += entry;
    }
    return table;
}

std::string literal(const std::string& text) {
    std::string out = "(";
    for (char c : text) {
        // Without the backslash a lone parenthesis or a backslash in a title would change where
        // the string ends. "Plan (a)" becomes "(Plan \(a\))".
        if (c == '(' || c == ')' || c == '\\') out += '\\';
        out += c;
    }
    return out + ")";
}

pdf_writer::pdf_writer(io::byte_sink& out, int page_count, std::string title, std::string producer, std::string subject)
    : out_(out), page_count_(page_count), title_(std::move(title)), producer_(std::move(producer)), subject_(std::move(subject)),
      offsets_(size_t(4 + 4 * page_count), 0) {}

// Image data takes the same path as the rest, so that written_ covers it and end_page() can tell
// its length.
bool pdf_writer::counted_sink::write(const uint8_t* data, size_t size) { return w_.put_bytes(data, size); }

bool pdf_writer::put_bytes(const uint8_t* data, size_t size) {
    written_ += size;
    return status_.write(out_, data, size);
}

bool pdf_writer::put(const std::string& text) { return put_bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size()); }

bool pdf_writer::begin_object(int number) {
    // Recorded before put() advances written_, so it is the offset of the object's number.
    offsets_[size_t(number)] = written_;
    return put(std::to_string(number) + " 0 obj\n");
}

bool pdf_writer::begin() {
    // The comment's bytes above 127 mark the file as binary for transfer programs.
    return put("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n");
}

// page_ is the index of the last page begun, -1 before the first. With two pages announced, a
// third call finds page_ + 1 equal to 2 and fails before anything is written.
bool pdf_writer::begin_page(const page_image& p) {
    // Its objects would have no numbers in the table.
    if (page_ + 1 == page_count_) return status_.fail(EINVAL);
    ++page_;
    labels_.push_back(p.label);
    // The second page, index 1, has objects 8 to 11.
    int page = page_object(page_), content = page + 1, image = page + 2, length = page + 3;
    std::string w = number(p.width_pt), h = number(p.height_pt);
    // The matrix scales the unit square an image is drawn in to the whole page. For 612 by 792
    // points the text is 40 bytes, the length declared below.
    std::string draw = "q " + w + " 0 0 " + h + " 0 0 cm /Im0 Do Q";
    begin_object(page);
    put("<< /Type /Page /Parent " + ref(page_tree) + " /MediaBox [0 0 " + w + " " + h + "] /Resources << /XObject << /Im0 " +
        ref(image) + " >> >> /Contents " + ref(content) + " >>\nendobj\n");
    begin_object(content);
    put("<< /Length " + std::to_string(draw.size()) + " >>\nstream\n" + draw + "\nendstream\nendobj\n");
    begin_object(image);
    std::string columns = std::to_string(p.width);
    put("<< /Type /XObject /Subtype /Image /Width " + columns + " /Height " + std::to_string(p.height) +
        " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode /DecodeParms << /Predictor 15 /Colors 3 "
        "/BitsPerComponent 8 /Columns " + columns + " >> /Length " + ref(length) + " >>\nstream\n");
    // Set after the stream keyword and its newline, which are no part of the data.
    stream_start_ = written_;
    return status_.ok();
}

bool pdf_writer::end_page() {
    // Taken before the next put(), which would count the closing keywords as data. A stream from
    // byte 500 to byte 1500 has length 1000, however many pieces it came in.
    uint64_t length = written_ - stream_start_;
    put("\nendstream\nendobj\n");
    // The image object refers to this number for its length, which was unknown when its dictionary
    // was written.
    begin_object(page_object(page_) + 3);
    return put(std::to_string(length) + "\nendobj\n");
}

bool pdf_writer::finish() {
    // Too few pages return false here and leave status_ as it was.
    if (int(labels_.size()) != page_count_) return false;
    std::string kids, labels;
    for (int k = 0; k < page_count_; ++k) {
        if (k) kids += ' ', labels += ' ';
        kids += ref(page_object(k));
        // Each entry pairs a page index, from 0, with a label used as a prefix and no number after
        // it.
        labels += std::to_string(k) + " << /P " + literal(labels_[size_t(k)]) + " >>";
    }
    begin_object(page_tree);
    put("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(page_count_) + " >>\nendobj\n");
    begin_object(catalogue);
    put("<< /Type /Catalog /Pages " + ref(page_tree) + " /PageLabels << /Nums [" + labels +
        "] >> /ViewerPreferences << /PrintScaling /None >> >>\nendobj\n");
    begin_object(information);
    std::string subject = subject_.empty() ? "" : " /Subject " + literal(subject_);
    put("<< /Title " + literal(title_) + subject + " /Producer " + literal(producer_) + " >>\nendobj\n");
    // Kept before the table moves written_ on; startxref gives this offset.
    uint64_t xref = written_;
    put(cross_reference_table(offsets_));
    return put("trailer\n<< /Size " + std::to_string(offsets_.size()) + " /Root " + ref(catalogue) + " /Info " +
               ref(information) + " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n");
}

}  // namespace pdf
