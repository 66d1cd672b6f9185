// What every PDF the program writes is made of: numbered objects written one after another as
// they are known, their byte offsets kept for the cross-reference table, and the same page
// tree, catalogue and trailer. Nothing but the offsets and the page labels is kept in memory.
//
// Objects 1 to 3 are always the catalogue, the page tree and the document information; a
// document numbers the rest. The catalogue asks viewers not to scale the pages when printing
// and labels each page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "io/byte_sink.hpp"
#include "io/status.hpp"

namespace pdf {

inline constexpr int catalogue = 1, page_tree = 2, information = 3;

class object_writer {
public:
    // A document of objects 1 to `objects` - 1 into `out`.
    object_writer(io::byte_sink& out, size_t objects);

    // The header of a PDF of this version ("1.7"), marked as binary for transfer programs.
    void header(const char* version);
    // "N 0 obj", its offset noted.
    void begin_object(int number);
    void put(std::string_view text);
    void put_bytes(const uint8_t* data, size_t size);
    uint64_t written() const { return written_; }

    // A page's label, in page order, for the catalogue.
    void add_page_label(std::string label) { labels_.push_back(std::move(label)); }
    size_t pages() const { return labels_.size(); }
    // The page tree of these page objects, then the catalogue with `extra` entries (each
    // starting with a space).
    void page_tree_and_catalogue(const std::vector<int>& page_objects, const std::string& extra = "");
    // The cross-reference table; then the trailer with `extra` entries, and the end.
    void cross_reference();
    void trailer(const std::string& extra = "");

    // Fine, or the first refusal of the sink: nothing is written after it.
    const io::status& status() const { return status_; }
    bool fail(int error) { return status_.fail(error); }

private:
    io::byte_sink& out_;
    std::vector<uint64_t> offsets_;  // of each object, by number; 0 for object 0
    std::vector<std::string> labels_;
    uint64_t written_ = 0;
    uint64_t xref_ = 0;
    io::status status_;
};

// "N 0 R".
std::string ref(int object);
// A text string in PDF literal syntax: parentheses and backslashes escaped.
std::string literal(const std::string& text);
// Points to four decimals: enough to state a page size to a micrometre.
std::string number(double v);

// The cross-reference table of objects 0 to offsets.size() - 1, object 0 the free head and
// every other at its byte offset.
std::string cross_reference_table(const std::vector<uint64_t>& offsets);

}  // namespace pdf
