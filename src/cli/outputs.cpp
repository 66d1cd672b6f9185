/*
 * Lists the files a run writes and looks for two that are one file. clash() takes the list from
 * output_files(), puts the font at its end and compares file identities, not the text of the
 * paths. The order of the list settles which pair is reported.
 */
#include "cli/outputs.hpp"

#include "design/dimensions.hpp"
#include "file/same_file.hpp"
#include "file/cut_files.hpp"
#include "file/sheet_file.hpp"
#include "file/svg_file.hpp"

namespace cli {

std::vector<output_file> output_files(const options& o) {
    std::vector<output_file> files;
    for (int layer = 0; layer < design::layer_count; ++layer) {
        files.push_back({output_path(o, file::sheet_file_name(layer)), "the sheet"});
        if (o.svg) files.push_back({output_path(o, file::svg_file_name(layer)), "the SVG drawing"});
        if (o.cut) files.push_back({output_path(o, file::cut_svg_file_name(layer)), "the cut SVG"});
        if (o.cut) files.push_back({output_path(o, file::dxf_file_name(layer)), "the DXF"});
    }
    if (o.pdf) files.push_back({output_path(o, *o.pdf), "--pdf"});
    if (o.image_pdf) files.push_back({output_path(o, *o.image_pdf), "--image-pdf"});
    return files;
}

std::string clash(const options& o, const std::string& font) {
    std::vector<output_file> files = output_files(o);
    std::vector<file::file_identity> ids;
    for (const output_file& f : files) ids.push_back(file::output_identity(f.path));
    files.push_back({font, o.font_given ? "--font" : "the font"});
    // ids[i] has to belong to files[i], so the font is added to both. Being last, it is reported
    // only when no two outputs clash.
    ids.push_back(file::input_identity(font));
    const size_t font_at = files.size() - 1;
    // Each entry is held against those before it, so no pair is met twice: six entries make at
    // most 15 comparisons.
    for (size_t j = 1; j < files.size(); ++j) {
        for (size_t i = 0; i < j; ++i) {
            if (!file::same_file(ids[i], ids[j])) continue;
            // The output given last first ("--pdf out-0000.png and the sheet out-0000.png"),
            // the font always second.
            const output_file& first = files[j == font_at ? i : j];
            const output_file& second = files[j == font_at ? j : i];
            return first.what + " " + first.path + " and " + second.what + " " + second.path + " name one file";
        }
    }
    return "";
}

}  // namespace cli
