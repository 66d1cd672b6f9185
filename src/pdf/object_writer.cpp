/*
 * Turns numbered objects into a PDF while counting the bytes the sink accepts. begin_object()
 * files the current count under the object's number, so objects may be written in any order of
 * number. cross_reference() then prints those offsets and notes its own, which trailer() needs, so
 * the two come last and in that order.
 */
#include "pdf/object_writer.hpp"

#include <cstdio>

#include "numbers/decimal.hpp"

namespace pdf {

object_writer::object_writer(io::byte_sink& out, size_t objects) : out_(out), offsets_(objects, 0) {}

void object_writer::header(const char* version) {
    // The comment's bytes above 127 mark the file as binary.
    put(std::string("%PDF-") + version + "\n%\xe2\xe3\xcf\xd3\n");
}

void object_writer::begin_object(int number) {
    // Noted before put() moves written_ past the object's first byte. The number must be below the
    // count given to the constructor.
    offsets_[size_t(number)] = written_;
    put(std::to_string(number) + " 0 obj\n");
}

void object_writer::put(std::string_view text) { put_bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size()); }

void object_writer::put_bytes(const uint8_t* data, size_t size) {
    // Refused bytes are not counted, so written_ stays the length of what the sink took.
    if (status_.write(out_, data, size)) written_ += size;
}

// Needs a label for each page object, matched by position. Pages 4 and 8 labelled A and B give the
// kids "4 0 R 8 0 R" and the labels "0 << /P (A) >> 1 << /P (B) >>".
void object_writer::page_tree_and_catalogue(const std::vector<int>& page_objects, const std::string& extra) {
    std::string kids, labels;
    for (size_t k = 0; k < page_objects.size(); ++k) {
        if (k) kids += ' ', labels += ' ';
        kids += ref(page_objects[k]);
        labels += std::to_string(k) + " << /P " + literal(labels_[k]) + " >>";
    }
    begin_object(page_tree);
    put("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(page_objects.size()) + " >>\nendobj\n");
    begin_object(catalogue);
    put("<< /Type /Catalog /Pages " + ref(page_tree) + " /PageLabels << /Nums [" + labels +
        "] >> /ViewerPreferences << /PrintScaling /None >>" + extra + " >>\nendobj\n");
}

void object_writer::cross_reference() {
    // Taken before the table is put, as startxref must give the offset of the word xref itself.
    xref_ = written_;
    put(cross_reference_table(offsets_));
}

void object_writer::trailer(const std::string& extra) {
    // The size counts object 0 too, so it is one more than the highest object number.
    put("trailer\n<< /Size " + std::to_string(offsets_.size()) + " /Root " + ref(catalogue) + " /Info " +
        ref(information) + extra + " >>\nstartxref\n" + std::to_string(xref_) + "\n%%EOF\n");
}

std::string ref(int object) { return std::to_string(object) + " 0 R"; }

std::string literal(const std::string& text) {
    std::string out = "(";
    for (char c : text) {
        if (c == '(' || c == ')' || c == '\\') out += '\\';
        out += c;
    }
    return out + ")";
}

std::string number(double v) {
    std::string text;
    numbers::append_fixed(text, v, 4);
    return text;
}

std::string cross_reference_table(const std::vector<uint64_t>& offsets) {
    std::string table = "xref\n0 " + std::to_string(offsets.size()) + "\n0000000000 65535 f \n";
    for (size_t i = 1; i < offsets.size(); ++i) {
        // An entry is exactly 20 bytes, as readers find entries by multiplying; the 21st is the
        // terminating null. Offset 15 gives "0000000015 00000 n " and a newline.
        char entry[21];
        std::snprintf(entry, sizeof entry, "%010llu 00000 n \n", static_cast<unsigned long long>(offsets[i]));
        table += entry;
    }
    return table;
}

}  // namespace pdf
