// Every file a run writes, in one list, and the check that no two of them, nor one of them
// and the font, are one file. A new output is one line in output_files().
#pragma once

#include <string>
#include <vector>

#include "cli/options.hpp"

namespace cli {

struct output_file {
    std::string path;  // as the messages name it: output_path() of the name given
    std::string what;  // how a message names its kind: "the sheet", "--pdf"
};

std::vector<output_file> output_files(const options& o);

// The first two of the outputs and the font (`font`, the path the run reads it from) that
// are one file (file/same_file.hpp), as the line naming both; empty when there are none.
std::string clash(const options& o, const std::string& font);

}  // namespace cli
