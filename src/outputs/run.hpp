// A run: the outputs of the formats chosen, and the one loop over the layers that builds
// each sheet once (its shapes, its labels, its image when an output asks for it), has every
// output make its share of it and writes those shares, then finishes them all. The command
// line and the web page both run it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "design/parameters.hpp"
#include "io/destination.hpp"
#include "outputs/formats.hpp"

namespace outputs {

// What a run tells as it goes.
class run_events {
public:
    virtual ~run_events() = default;
    // A file's failure; the run goes on with the other files.
    virtual void failed(const io::status& failure) = 0;
    // The sheet handed to every output, the `done`th of `total`.
    virtual void made(const sheet&, int /*done*/, int /*total*/) {}
    // Every sheet made, before the outputs finish.
    virtual void sheets_made() {}
};

class run {
public:
    // The formats of `s` for sheets made with `p`, writing into `d`; `producer` names the
    // program in the files that record it ("stencil-sheets 1.0.0").
    run(const selection& s, const design::parameters& p, io::destination& d, const std::string& producer);

    // Every file it writes, in the table's order of formats.
    std::vector<file_name> files() const;
    // Only the outputs that write one of these files, and only the sheets they need: all of
    // them for a document, else those of their files.
    void only(const std::vector<std::string>& names);
    // Makes the sheets, their labels in the font at `font_path`, `jobs` of them at once each
    // on a thread of its own (outputs/work_ahead.hpp) while this thread writes the files in
    // layer order, and finishes every output: true when every file was written. Whatever
    // `jobs`, every file is the same.
    bool make(const std::string& font_path, run_events& events, int jobs = 1);

private:
    design::parameters parameters_;
    std::vector<int> layers_;
    std::vector<std::unique_ptr<output>> outputs_;
};

}  // namespace outputs
