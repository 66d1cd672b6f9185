#include "cli/outputs.hpp"

#include "design/dimensions.hpp"
#include "file/sheet_file.hpp"
#include "file/svg_file.hpp"

namespace cli {

std::vector<output_file> output_files(const options& o) {
    std::vector<output_file> files;
    for (int layer = 0; layer < design::layer_count; ++layer) {
        files.push_back({output_path(o, file::sheet_file_name(layer)), "the sheet"});
        if (o.svg) files.push_back({output_path(o, file::svg_file_name(layer)), "the cut file"});
    }
    if (o.pdf) files.push_back({output_path(o, *o.pdf), "--pdf"});
    return files;
}

}  // namespace cli
