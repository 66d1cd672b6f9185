// An independent reading of the PDF files the program writes, for the tests: the
// cross-reference table followed to every object, each object's dictionary and stream.
// It reads PDF written with a classic cross-reference table (no object streams) and nothing
// else.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pdf_check {

using bytes = std::vector<uint8_t>;

struct object {
    std::string body;                  // the text between "N 0 obj" and "stream" or "endobj"
    std::optional<bytes> stream;       // its stream's bytes, as /Length gives them
};

struct document {
    std::map<int, object> objects;
    std::string trailer;
};

// Every object the table lists; empty, with `error` set, when an offset, a header, a
// length, the table itself or the trailer's /Size is wrong.
document read(const bytes& file, std::string& error);

// The value after "/Key " in a dictionary's text: a number, a name, a reference "N 0 R", an
// array or a dictionary, as written; empty when absent.
std::string value_of(const std::string& dict, const std::string& key);

// The object number of a reference "N 0 R".
int referenced(const std::string& reference);

}  // namespace pdf_check
