// Every file a run writes, in one list: what the clash check and the rule for standard
// output ("-") work from. A new output is one line in output_files().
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

}  // namespace cli
