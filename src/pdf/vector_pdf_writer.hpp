// Streams a PDF of vector pages: each page's content stream, given as operator text, is
// compressed (FlateDecode) and written as soon as the page is added; the page tree, the
// catalogue and the cross-reference table come last. Nothing but the object offsets and the
// page labels is kept in memory.
//
// The document (PDF 1.7) carries one optional content group per name given, all on in the
// default configuration, so that viewers list them as layers a user can hide; a page's
// content marks what belongs to group i with "/OC /oc<i> BDC ... EMC" (see group_tag()),
// every page sharing one resource dictionary that names them all. Each page's TrimBox is its
// MediaBox, the catalogue asks viewers not to scale the pages when printing and labels each
// page, and the trailer's /ID is a hash of every byte before it, so that the same pages give
// the same file, byte for byte.
//
// LIMITATIONS
// - A page's content is held whole, uncompressed and compressed, while it is written: some
//   tens of kilobytes for a sheet.
// - The /ID is a 128-bit FNV-1a hash: stable and content-derived, not a cryptographic digest.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "io/byte_sink.hpp"
#include "io/status.hpp"

namespace pdf {

struct document_info {
    std::string title, subject, producer;
};

struct vector_page {
    double width_pt, height_pt;
    std::string label;    // the page label viewers show
    std::string content;  // the content stream's operators, uncompressed; not empty
};

// The resource name of optional content group `i`, for the content's BDC operators.
std::string group_tag(int i);

class vector_pdf_writer {
public:
    // `page_count` pages will follow. Nothing is written until begin().
    vector_pdf_writer(io::byte_sink& out, int page_count, document_info info, std::vector<std::string> groups);

    // The header, the information, the groups and the shared resources. Every call returns
    // false once the sink has failed.
    bool begin();
    bool add_page(const vector_page& page);
    // The page tree, catalogue, cross-reference table and trailer; false too when fewer
    // pages than announced were added.
    bool finish();
    const io::status& status() const { return status_; }

private:
    bool put(const std::string& text);
    bool put_bytes(const uint8_t* data, size_t size);
    void begin_object(int number);
    int group_object(int i) const { return first_group + i; }
    int page_object(int page) const { return first_group + int(groups_.size()) + 2 * page; }
    static constexpr int first_group = 5;  // after catalogue, page tree, information, resources

    io::byte_sink& out_;
    int page_count_;
    document_info info_;
    std::vector<std::string> groups_;
    std::vector<std::string> labels_;
    std::vector<uint64_t> offsets_;  // of each object, by number; 0 for object 0
    uint64_t written_ = 0;
    unsigned __int128 hash_;  // FNV-1a of every byte written
    io::status status_;
};

}  // namespace pdf
