#include "pdf/vector_pdf_writer.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "pdf/pdf_writer.hpp"
#include "deflate/zlib_stream.hpp"

namespace pdf {

namespace {

// Objects 1 to 4; the groups follow, then page k's page and content stream.
constexpr int catalogue = 1, page_tree = 2, information = 3, resources = 4;

// Points to four decimals, as the image PDF states its pages.
std::string number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4f", v);
    return buf;
}

std::string ref(int object) { return std::to_string(object) + " 0 R"; }

struct memory_sink final : io::byte_sink {
    std::vector<uint8_t> bytes;
    bool write(const uint8_t* data, size_t size) override {
        bytes.insert(bytes.end(), data, data + size);
        return true;
    }
};

// The zlib stream of `text`, from the encoder the sheets use: the whole text goes in as one
// of its rows, which it compresses like any other bytes.
std::vector<uint8_t> deflated(const std::string& text) {
    memory_sink sink;
    flate::zlib_stream encoder(text.size(), sink);
    std::memcpy(encoder.row_buffer(), text.data(), text.size());
    encoder.add_row();
    encoder.finish();
    return std::move(sink.bytes);
}

constexpr unsigned __int128 fnv_prime = (unsigned __int128)(0x0000000001000000) << 64 | 0x000000000000013B;
constexpr unsigned __int128 fnv_offset = (unsigned __int128)(0x6c62272e07bb0142) << 64 | 0x62b821756295c58d;

std::string hex(unsigned __int128 v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%016llX%016llX", (unsigned long long)(v >> 64), (unsigned long long)v);
    return buf;
}

}  // namespace

std::string group_tag(int i) { return "/oc" + std::to_string(i); }

vector_pdf_writer::vector_pdf_writer(io::byte_sink& out, int page_count, document_info info,
                                     std::vector<std::string> groups)
    : out_(out), page_count_(page_count), info_(std::move(info)), groups_(std::move(groups)),
      offsets_(size_t(first_group) + groups_.size() + 2 * size_t(page_count), 0), hash_(fnv_offset) {}

bool vector_pdf_writer::put_bytes(const uint8_t* data, size_t size) {
    if (!status_.ok()) return false;
    errno = 0;
    if (!out_.write(data, size)) return status_.fail(errno);
    for (size_t i = 0; i < size; ++i) hash_ = (hash_ ^ data[i]) * fnv_prime;
    written_ += size;
    return true;
}

bool vector_pdf_writer::put(const std::string& text) {
    return put_bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

void vector_pdf_writer::begin_object(int number) {
    offsets_[size_t(number)] = written_;
    put(std::to_string(number) + " 0 obj\n");
}

bool vector_pdf_writer::begin() {
    // The comment's bytes above 127 mark the file as binary for transfer programs.
    put("%PDF-1.7\n%\xe2\xe3\xcf\xd3\n");
    begin_object(information);
    put("<< /Title " + literal(info_.title) + " /Subject " + literal(info_.subject) + " /Producer " +
        literal(info_.producer) + " >>\nendobj\n");
    std::string properties;
    for (int i = 0; i < int(groups_.size()); ++i) {
        begin_object(group_object(i));
        put("<< /Type /OCG /Name " + literal(groups_[size_t(i)]) + " >>\nendobj\n");
        properties += ' ';
        properties += group_tag(i) + ' ' + ref(group_object(i));
    }
    begin_object(resources);
    return put("<< /Properties <<" + properties + " >> >>\nendobj\n");
}

bool vector_pdf_writer::add_page(const vector_page& p) {
    if (int(labels_.size()) == page_count_) return false;
    const int page = page_object(int(labels_.size())), content = page + 1;
    labels_.push_back(p.label);
    const std::string box = "[0 0 " + number(p.width_pt) + " " + number(p.height_pt) + "]";
    begin_object(page);
    put("<< /Type /Page /Parent " + ref(page_tree) + " /MediaBox " + box + " /TrimBox " + box + " /Resources " +
        ref(resources) + " /Contents " + ref(content) + " >>\nendobj\n");
    const std::vector<uint8_t> data = deflated(p.content);
    begin_object(content);
    put("<< /Length " + std::to_string(data.size()) + " /Filter /FlateDecode >>\nstream\n");
    put_bytes(data.data(), data.size());
    return put("\nendstream\nendobj\n");
}

bool vector_pdf_writer::finish() {
    if (int(labels_.size()) != page_count_) return false;
    std::string kids, labels, groups;
    for (int k = 0; k < page_count_; ++k) {
        if (k) kids += ' ', labels += ' ';
        kids += ref(page_object(k));
        labels += std::to_string(k) + " << /P " + literal(labels_[size_t(k)]) + " >>";
    }
    for (int i = 0; i < int(groups_.size()); ++i) {
        if (i) groups += ' ';
        groups += ref(group_object(i));
    }
    begin_object(page_tree);
    put("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(page_count_) + " >>\nendobj\n");
    begin_object(catalogue);
    put("<< /Type /Catalog /Pages " + ref(page_tree) + " /PageLabels << /Nums [" + labels +
        "] >> /ViewerPreferences << /PrintScaling /None >> /OCProperties << /OCGs [" + groups +
        "] /D << /Order [" + groups + "] /ON [" + groups + "] >> >> >>\nendobj\n");
    const uint64_t xref = written_;
    put(cross_reference_table(offsets_));
    // The same pages make the same file, so its identifier is a hash of it, not of a time.
    const std::string id = hex(hash_);
    return put("trailer\n<< /Size " + std::to_string(offsets_.size()) + " /Root " + ref(catalogue) + " /Info " +
               ref(information) + " /ID [<" + id + "> <" + id + ">] >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n");
}

}  // namespace pdf
