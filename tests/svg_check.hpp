// An independent reading of SVG documents for the tests: a strict little XML parser that
// refuses what is not well-formed, and a reader of path data.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace svg_check {

struct element {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;  // in document order, entities decoded
    std::vector<element> children;
    std::string text;  // the character data directly inside, entities decoded

    std::optional<std::string> attribute(std::string_view attribute_name) const;
    // The attribute as a number, or nothing when it is absent or not one number.
    std::optional<double> number(std::string_view attribute_name) const;
};

// The root element; nothing, with `error` saying where and why, when the document is not
// well-formed XML: an optional declaration, comments and white space, and one element whose
// tags nest and match, with unique, quoted attributes and no stray '<' or '&'.
std::optional<element> parse(std::string_view document, std::string& error);

// Every element below `root` (itself excluded), depth first in document order.
std::vector<const element*> descendants(const element& root);

struct path_command {
    char letter;
    std::vector<double> numbers;
};

// Path data as commands with their numbers; nothing when a character is neither a command
// letter, a number, white space nor a comma.
std::optional<std::vector<path_command>> parse_path(std::string_view d);

}  // namespace svg_check
