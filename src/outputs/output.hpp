// One idea of an output: a format that takes the run's sheets one by one and writes its
// files into a destination (a directory, or memory for a web page). Every format is a class
// of its own implementing this, made by its row of the table of formats (formats.hpp).
#pragma once

#include <string>
#include <vector>

#include "design/parameters.hpp"
#include "io/destination.hpp"
#include "io/status.hpp"
#include "outputs/sheet.hpp"

namespace outputs {

struct format;

// What every output of a run is made with.
struct run_values {
    const design::parameters& parameters;
    io::destination& destination;
    std::string producer;  // the program as the files that record it name it: "stencil-sheets 1.0.0"
    int layers;            // the run's sheets, layers 0 to layers - 1
};

struct file_name {
    std::string name;       // as the destination takes it
    const outputs::format* format;  // the format it is of
    int layer;              // the sheet it is of, -1 for a document of every sheet
};

class output {
public:
    virtual ~output() = default;
    // Every file it writes in the run.
    virtual std::vector<file_name> files() const = 0;
    // The next sheet, layers in order: fine, or the failure of a file it completed with it.
    virtual io::status add(const sheet& s) = 0;
    // After the last sheet: fine, or the failure of a file it completes now.
    virtual io::status finish() = 0;
};

}  // namespace outputs
