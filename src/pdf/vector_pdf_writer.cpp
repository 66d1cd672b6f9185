/*
 * Writes a PDF of vector pages whose content arrives already compressed, with optional groups that
 * viewers show as layers. The constructor writes all that the pages share, add_page() two objects
 * a page, and finish() the page tree, catalogue, table and trailer. The object_writer sends its
 * bytes through hashing_sink, which passes them on and keeps a running hash, so the identifier
 * follows from the content.
 */
#include "pdf/vector_pdf_writer.hpp"

#include <cerrno>
#include <cstdio>

#include "deflate/zlib_stream.hpp"

namespace pdf {

namespace {

// Joined from 64-bit halves, as C++ has no 128-bit literals.
constexpr unsigned __int128 fnv_prime = (unsigned __int128)(0x0000000001000000) << 64 | 0x000000000000013B;
constexpr unsigned __int128 fnv_offset = (unsigned __int128)(0x6c62272e07bb0142) << 64 | 0x62b821756295c58d;

}  // namespace

vector_pdf_writer::hashing_sink::hashing_sink(io::byte_sink& out) : out_(out), hash_(fnv_offset) {}

bool vector_pdf_writer::hashing_sink::write(const uint8_t* data, size_t size) {
    if (!out_.write(data, size)) return false;
    // FNV-1a takes the exclusive or before the product, which wraps modulo 2 to the 128th. Going
    // byte by byte makes the result independent of how the writes are divided.
    for (size_t i = 0; i < size; ++i) hash_ = (hash_ ^ data[i]) * fnv_prime;
    return true;
}

std::string vector_pdf_writer::hashing_sink::hex() const {
    char buf[40];
    // Padding each half to 16 digits keeps leading zeros, so the text always has 32 digits.
    std::snprintf(buf, sizeof buf, "%016llX%016llX", (unsigned long long)(hash_ >> 64), (unsigned long long)hash_);
    return buf;
}

std::vector<uint8_t> content_stream(std::string_view operators) { return flate::compressed(operators); }

// The slash is included, so the same text serves as the key in the shared resources and as the
// operand in a page's content.
std::string group_tag(int i) { return "/oc" + std::to_string(i); }

// Objects 1 to 4 are the catalogue, page tree, information and shared resources; the groups
// follow, then page k's page and content stream.
vector_pdf_writer::vector_pdf_writer(io::byte_sink& out, int page_count, document_info info,
                                     std::vector<std::string> groups)
    : out_(out), page_count_(page_count), groups_(std::move(groups)),
      w_(out_, size_t(first_group) + groups_.size() + 2 * size_t(page_count)) {
    // The members w_ is built from, out_ and groups_, are declared before it and so are ready by
    // then; moving w_ above them in the class would break this.
    w_.header("1.7");
    w_.begin_object(information);
    w_.put("<< /Title " + literal(info.title) + " /Subject " + literal(info.subject) + " /Producer " +
           literal(info.producer) + " >>\nendobj\n");
    std::string properties;
    for (int i = 0; i < int(groups_.size()); ++i) {
        w_.begin_object(group_object(i));
        w_.put("<< /Type /OCG /Name " + literal(groups_[size_t(i)]) + " >>\nendobj\n");
        properties += ' ';
        // Two groups give " /oc0 5 0 R /oc1 6 0 R".
        properties += group_tag(i) + ' ' + ref(group_object(i));
    }
    w_.begin_object(resources);
    w_.put("<< /Properties <<" + properties + " >> >>\nendobj\n");
}

void vector_pdf_writer::add_page(const vector_page& p) {
    if (int(w_.pages()) == page_count_) {
        w_.fail(EINVAL);
        return;
    }
    // Read before the label is added, which raises pages(). With three groups the first page has
    // objects 8 and 9, the second 10 and 11.
    const int page = page_object(int(w_.pages())), content = page + 1;
    w_.add_page_label(p.label);
    const std::string box = "[0 0 " + number(p.width_pt) + " " + number(p.height_pt) + "]";
    w_.begin_object(page);
    w_.put("<< /Type /Page /Parent " + ref(page_tree) + " /MediaBox " + box + " /TrimBox " + box + " /Resources " +
           ref(resources) + " /Contents " + ref(content) + " >>\nendobj\n");
    w_.begin_object(content);
    // The content is whole and compressed by now, so its length can stand in the dictionary
    // itself.
    w_.put("<< /Length " + std::to_string(p.content.size()) + " /Filter /FlateDecode >>\nstream\n");
    w_.put_bytes(p.content.data(), p.content.size());
    w_.put("\nendstream\nendobj\n");
}

io::status vector_pdf_writer::finish() {
    // Reports a refused write or a page too many before the count is looked at.
    if (!w_.status().ok()) return w_.status();
    if (int(w_.pages()) != page_count_) return io::status::failure("the document is incomplete");
    std::vector<int> pages;
    std::string groups;
    for (int k = 0; k < page_count_; ++k) pages.push_back(page_object(k));
    for (int i = 0; i < int(groups_.size()); ++i) {
        if (i) groups += ' ';
        groups += ref(group_object(i));
    }
    // The leading space parts these entries from the catalogue's own. The same list names the
    // groups, orders them and turns them on.
    w_.page_tree_and_catalogue(pages, " /OCProperties << /OCGs [" + groups + "] /D << /Order [" + groups + "] /ON [" +
                                          groups + "] >> >>");
    w_.cross_reference();
    // The same pages make the same file, so its identifier is a hash of it, not of a time.
    const std::string id = out_.hex();
    // The hash was read before this call, since the identifier cannot cover the bytes that contain
    // it.
    w_.trailer(" /ID [<" + id + "> <" + id + ">]");
    return w_.status();
}

}  // namespace pdf
