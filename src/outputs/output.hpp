// One idea of an output: a format that takes the run's sheets one by one and writes its
// files into a destination (a directory, or memory for a web page). Every format is a class
// of its own implementing this, made by its row of the table of formats (formats.hpp).
//
// Each sheet comes in two steps, so that a run can make several sheets at once on threads
// of their own while its own thread writes the files, in layer order: make() does the work
// that takes the time (a sheet's image data, its page's compressed content, its drawings'
// text) from the sheet alone, and what it returns puts that into the files.
#pragma once

#include <functional>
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

// A sheet's share of an output's files, made and waiting to be written: called once, it
// writes them and gives fine, or the failure of a file it completed. It may hold on to the
// sheet it was made from, which outlives it.
using made_share = std::function<io::status()>;

class output {
public:
    virtual ~output() = default;
    // Every file it writes in the run.
    virtual std::vector<file_name> files() const = 0;
    // The sheet's share, made: it opens no file and changes nothing of the output's, so that
    // the run may call it for several sheets at once, each on its own thread. The shares are
    // written on the run's thread, layers in order.
    virtual made_share make(const sheet& s) = 0;
    // After the last sheet's share: fine, or the failure of a file it completes now.
    virtual io::status finish() = 0;

    // The next sheet made and written at once, as a run on one thread does.
    io::status add(const sheet& s) { return make(s)(); }
};

}  // namespace outputs
