// Which formats a run makes, as the command line (or a web page) chooses them: each by its
// name in the table of formats (formats.hpp), the PNG sheets unless taken out.
#pragma once

#include <map>
#include <string>

namespace outputs {

struct selection {
    // Each format chosen, by name, with the name of its document for a format that writes
    // one for the whole run ("-": standard output), "" for one of a file per sheet.
    std::map<std::string, std::string> formats = {{"png", ""}};

    void choose(const std::string& format, std::string document = "") { formats[format] = std::move(document); }
    bool chosen(const std::string& format) const { return formats.count(format) != 0; }
};

}  // namespace outputs
