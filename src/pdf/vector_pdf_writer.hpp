// A PDF of vector pages: each page's content stream, its operator text compressed
// (FlateDecode) beforehand by content_stream(), which may run on any thread, is written as
// soon as the page is added; the page tree, the catalogue and the cross-reference table come
// last (see object_writer.hpp).
//
// The document (PDF 1.7) carries one optional content group per name given, all on in the
// default configuration and listed in its order, so that viewers show them as layers a user
// can hide; a page's content marks what belongs to group i with "/OC /oc<i> BDC ... EMC" (see
// group_tag()), every page sharing one resource dictionary that names them all. Each page's
// TrimBox is its MediaBox, and the trailer's /ID is a hash of every byte before it, so that
// the same pages give the same file, byte for byte.
//
// LIMITATIONS
// - A page's content is held whole, uncompressed while it is compressed and compressed
//   until it is written: some tens of kilobytes for a sheet.
// - The /ID is a 128-bit FNV-1a hash: stable and content-derived, not a cryptographic digest.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/object_writer.hpp"

namespace pdf {

struct document_info {
    std::string title, subject, producer;
};

struct vector_page {
    double width_pt, height_pt;
    std::string label;    // the page label viewers show
    std::vector<uint8_t> content;  // the content stream, as content_stream() makes it
};

// The content stream of a page whose operators are `operators` (not empty): their zlib stream.
std::vector<uint8_t> content_stream(std::string_view operators);

// The resource name of optional content group `i`, for the content's BDC operators.
std::string group_tag(int i);

class vector_pdf_writer {
public:
    // `page_count` pages will follow. The header, the information, the groups and the shared
    // resources are written at once.
    vector_pdf_writer(io::byte_sink& out, int page_count, document_info info, std::vector<std::string> groups);

    // A page beyond those announced fails the document (EINVAL).
    void add_page(const vector_page& page);
    // The page tree, catalogue, cross-reference table and trailer. Fine, or the first
    // failure; too few pages fail it too.
    io::status finish();

private:
    // Every byte on to the sink, hashed on the way for the document's /ID.
    class hashing_sink final : public io::byte_sink {
    public:
        explicit hashing_sink(io::byte_sink& out);
        bool write(const uint8_t* data, size_t size) override;
        std::string hex() const;

    private:
        io::byte_sink& out_;
        unsigned __int128 hash_;  // FNV-1a of every byte written
    };

    int group_object(int i) const { return first_group + i; }
    int page_object(int page) const { return first_group + int(groups_.size()) + 2 * page; }
    static constexpr int resources = 4, first_group = 5;

    hashing_sink out_;
    int page_count_;
    std::vector<std::string> groups_;
    object_writer w_;
};

}  // namespace pdf
