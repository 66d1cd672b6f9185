#include "outputs/formats.hpp"

#include <cstdio>

#include "outputs/pdf_documents.hpp"
#include "outputs/sheet_files.hpp"

namespace outputs {

namespace {

template <class per_sheet>
std::unique_ptr<output> sheets(const format& f, const run_values& v, const std::string&) {
    return std::make_unique<per_sheet>(f, v);
}

template <class document>
std::unique_ptr<output> one_document(const format& f, const run_values& v, const std::string& name) {
    return std::make_unique<document>(f, v, name);
}

const format table[] = {
    {"png", "PNG", nullptr, nullptr, ".png", nullptr, "the sheet", sheets<png_sheets>},
    {"svg", "SVG", "svg", "also write each sheet as a vector drawing, out-000N.svg", ".svg", nullptr,
     "the SVG drawing", sheets<svg_drawings>},
    {"cut-svg", "Cut SVG", "cut",
     "also write each sheet's cut files for laser cutters and cutting\n"
     "plotters, out-000N.cut.svg and out-000N.dxf",
     ".cut.svg", nullptr, "the cut SVG", sheets<cut_svgs>},
    {"dxf", "DXF", "cut", nullptr, ".dxf", nullptr, "the DXF", sheets<dxf_files>},
    {"pdf", "Vector PDF, all five pages (for printing)", "pdf",
     "also write FILE, the five sheets as vector pages that print at\n"
     "true scale (print at actual size, never fit to page)",
     nullptr, "stencil-sheets.pdf", "--pdf", one_document<vector_pdf>},
    {"image-pdf", "Image PDF, all five pages", "image-pdf", "also write FILE, the five sheets as pages of their own images",
     nullptr, "stencil-sheets-images.pdf", "--image-pdf", one_document<image_pdf>},
};

}  // namespace

const std::span<const format> formats() { return table; }

const format* format_named(const std::string& name) {
    for (const format& f : table) {
        if (name == f.name) return &f;
    }
    return nullptr;
}

std::string sheet_file_name(int layer, const std::string& suffix) {
    char name[16];
    std::snprintf(name, sizeof name, "out-%04d", layer);
    return name + suffix;
}

std::vector<std::unique_ptr<output>> outputs_for(const selection& s, const run_values& v) {
    std::vector<std::unique_ptr<output>> list;
    for (const format& f : table) {
        if (auto chosen = s.formats.find(f.name); chosen != s.formats.end()) list.push_back(f.make(f, v, chosen->second));
    }
    return list;
}

selection every_format() {
    selection s;
    for (const format& f : table) s.choose(f.name, f.document ? f.document : "");
    return s;
}

}  // namespace outputs
