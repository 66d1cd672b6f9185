// One idea of an output: a format that takes the run's sheets one by one and writes its
// files into a destination (a directory, or memory for a web page). Every format is a class
// of its own implementing this; the run's list of them is list.hpp.
#pragma once

#include <string>
#include <vector>

#include "io/status.hpp"
#include "outputs/sheet.hpp"

namespace outputs {

struct file_name {
    std::string name;  // as the destination takes it
    std::string kind;  // as messages call it: "the sheet", "--pdf"
};

class output {
public:
    virtual ~output() = default;
    // Every file it writes in a run of the five sheets.
    virtual std::vector<file_name> files() const = 0;
    // The next sheet, layers in order: fine, or the failure of a file it completed with it.
    virtual io::status add(const sheet& s) = 0;
    // After the last sheet: fine, or the failure of a file it completes now.
    virtual io::status finish() = 0;
};

}  // namespace outputs
