// The table of formats: every format the program writes, one row each, in the order a run
// makes them. A row is the format's identity (its name), the option that asks for it and its
// --help lines, the wording of messages about its files, whether it writes a file per sheet
// or one document for the run, and its constructor. The command line's options and help,
// the clash check and the web page's list of files all come from it: a new format is its
// class (output.hpp) and its row.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "outputs/output.hpp"
#include "outputs/selection.hpp"

namespace outputs {

struct format {
    const char* name;   // its identity, as a selection and the web page name it: "cut-svg"
    const char* title;  // as the web page shows it: "Cut SVG"
    // The option that asks for it, without its dashes ("cut"; several formats may share
    // one), and its --help text; null for a format always made.
    const char* option;
    const char* help;
    // Its files: one a sheet, "out-000N" and this suffix; null for a document of every
    // sheet, named by the option's argument, or by the web page as `document` names it.
    const char* suffix;
    const char* document;
    // As messages call its files: "the sheet", "--pdf".
    const char* wording;
    // The output, writing a document under `document_name` where it writes one.
    std::unique_ptr<output> (*make)(const format& f, const run_values& v, const std::string& document_name);
};

const std::span<const format> formats();
// The row of that name; null for none.
const format* format_named(const std::string& name);

// "out-0000.png" to "out-0004.png" for the suffix ".png".
std::string sheet_file_name(int layer, const std::string& suffix);

// The outputs of every format chosen, in the table's order.
std::vector<std::unique_ptr<output>> outputs_for(const selection& s, const run_values& v);

// Every format, documents named as the web page names them.
selection every_format();

}  // namespace outputs
