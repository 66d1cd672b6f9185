// The page's module: what its JavaScript calls (web/README.md), over the command line's own
// parser, checks and dimension table, and the outputs writing into memory. Every value comes
// as the command line's arguments, so that a value the command line refuses is refused here
// with the same words, and every file is byte for byte the command line's.
#include <emscripten.h>

#include <cctype>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "backends/raster_sheet.hpp"
#include "cli/design_options.hpp"
#include "cli/dimensions_table.hpp"
#include "cli/options.hpp"
#include "io/memory_destination.hpp"
#include "outputs/list.hpp"

EM_JS(void, report_progress, (int done, int total), {
    if (Module.onProgress) Module.onProgress(done, total);
});

namespace {

const std::string producer = std::string("stencil-sheets ") + STENCIL_VERSION;
constexpr const char* pdf_name = "stencil-sheets.pdf";
constexpr const char* image_pdf_name = "stencil-sheets-images.pdf";

// What each call leaves for the page to read until the next call of its family.
std::string answer, failure;
std::vector<uint8_t> pixels;
int width = 0, height = 0;
struct made_file {
    std::string name;
    std::vector<uint8_t> bytes;
};
std::vector<made_file> files;

std::string quoted(const std::string& s) {
    std::string q = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') q += '\\';
        if (c == '\n') {
            q += "\\n";
            continue;
        }
        q += c;
    }
    return q + "\"";
}

outputs::selection everything() {
    outputs::selection s;
    s.svg = s.cut = true;
    s.pdf = pdf_name, s.image_pdf = image_pdf_name;
    return s;
}

// The page's short name for a file's kind, and its layer (-1 for a document of all five).
struct kind_of_file {
    const char* kind;
    int layer;
};

kind_of_file kind_of(const std::string& name) {
    const int layer = name.rfind("out-", 0) == 0 ? name[7] - '0' : -1;
    if (name == pdf_name) return {"pdf", -1};
    if (name == image_pdf_name) return {"image-pdf", -1};
    if (name.ends_with(".cut.svg")) return {"cut-svg", layer};
    if (name.ends_with(".svg")) return {"svg", layer};
    if (name.ends_with(".dxf")) return {"dxf", layer};
    return {"png", layer};
}

// The outputs that write these names, one name a line.
outputs::selection making(const std::string& names) {
    outputs::selection s;
    s.sheets = false;
    for (size_t at = 0; at < names.size();) {
        size_t end = names.find('\n', at);
        if (end == std::string::npos) end = names.size();
        const std::string kind = kind_of(names.substr(at, end - at)).kind;
        if (kind == "png") s.sheets = true;
        if (kind == "svg") s.svg = true;
        if (kind == "cut-svg" || kind == "dxf") s.cut = true;
        if (kind == "pdf") s.pdf = pdf_name;
        if (kind == "image-pdf") s.image_pdf = image_pdf_name;
        at = end + 1;
    }
    return s;
}

// The option a usage error names ("--pitch '0x4': ..." names "pitch"), "" when it names none.
std::string option_named(const std::string& error) {
    const size_t at = error.find("--");
    if (at == std::string::npos) return error.rfind("unknown paper", 0) == 0 ? "paper" : "";
    size_t end = at + 2;
    while (end < error.size() && (std::isalnum(static_cast<unsigned char>(error[end])) || error[end] == '-')) ++end;
    return error.substr(at + 2, end - at - 2);
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* stencil_outputs() {
    io::memory_destination nowhere;
    answer = "[";
    for (const auto& out : outputs::outputs_for(everything(), {}, nowhere, producer)) {
        for (const outputs::file_name& f : out->files()) {
            const kind_of_file k = kind_of(f.name);
            answer += (answer.size() > 1 ? "," : "") + std::string("{\"name\":") + quoted(f.name) + ",\"kind\":\"" + k.kind +
                    "\",\"layer\":" + (k.layer < 0 ? "null" : std::to_string(k.layer)) + "}";
        }
    }
    return (answer += "]").c_str();
}

EMSCRIPTEN_KEEPALIVE const char* stencil_check(int argc, char** argv) {
    const cli::parsed p = cli::parse(argc, argv);
    if (p.what == cli::action::usage_error) {
        const std::string error = p.error.message();
        answer = "{\"error\":{\"option\":" + quoted(option_named(error)) + ",\"message\":" + quoted(error) +
               "},\"warnings\":[],\"dimensions\":\"\"}";
        return answer.c_str();
    }
    const std::optional<std::string> warning = cli::margin_warning(p.options.design);
    answer = "{\"error\":null,\"warnings\":[" + (warning ? quoted(*warning) : "") +
           "],\"dimensions\":" + quoted(cli::dimensions_table(p.options.design)) + "}";
    return answer.c_str();
}

// The layer's sheet drawn at px_per_mm by the raster backend itself, not shrunk from the
// 30 px/mm sheet: the same shapes, the same label, at a preview's cost.
EMSCRIPTEN_KEEPALIVE const uint8_t* stencil_preview(int argc, char** argv, int layer, int px_per_mm) {
    try {
        const cli::parsed p = cli::parse(argc, argv);
        if (p.what == cli::action::usage_error) {
            failure = p.error.message();
            return nullptr;
        }
        const outputs::sheet sheet(layer, p.options.design, p.options.font_path);
        const raster::canvas dc = backends::draw_raster_sheet(sheet.drawing(), px_per_mm);
        const raster::page& page = dc.pixels();
        width = page.width(), height = page.height();
        pixels.resize(page.stride() * size_t(height));
        for (int y = 0; y < height; ++y) std::copy_n(page.row(y), page.stride(), pixels.data() + page.stride() * size_t(y));
        return pixels.data();
    } catch (const std::bad_alloc&) {
        failure = "out of memory";
        return nullptr;
    }
}

EMSCRIPTEN_KEEPALIVE int stencil_preview_width() { return width; }
EMSCRIPTEN_KEEPALIVE int stencil_preview_height() { return height; }
EMSCRIPTEN_KEEPALIVE const char* stencil_error() { return failure.c_str(); }

// The run of the command line, sheet by sheet, into memory; then the files asked for.
EMSCRIPTEN_KEEPALIVE int stencil_make(int argc, char** argv, const char* names) {
    try {
        const cli::parsed p = cli::parse(argc, argv);
        if (p.what == cli::action::usage_error) {
            failure = p.error.message();
            return -1;
        }
        io::memory_destination memory;
        const auto list = outputs::outputs_for(making(names), p.options.design, memory, producer);
        for (int layer = 0; layer < design::layer_count; ++layer) {
            const outputs::sheet sheet(layer, p.options.design, p.options.font_path);
            for (const auto& out : list) {
                if (io::status s = out->add(sheet); !s.ok()) return failure = s.message(), -1;
            }
            report_progress(layer + 1, design::layer_count);
        }
        for (const auto& out : list) {
            if (io::status s = out->finish(); !s.ok()) return failure = s.message(), -1;
        }
        files.clear();
        const std::string wanted = names;
        for (size_t at = 0; at < wanted.size();) {
            size_t end = wanted.find('\n', at);
            if (end == std::string::npos) end = wanted.size();
            const std::string name = wanted.substr(at, end - at);
            if (memory.files.count(name) == 0) return failure = name + ": no such output", -1;
            files.push_back({name, std::move(memory.files[name])});
            at = end + 1;
        }
        return int(files.size());
    } catch (const std::bad_alloc&) {
        failure = "out of memory";
        return -1;
    }
}

EMSCRIPTEN_KEEPALIVE const char* stencil_file_name(int i) { return files[size_t(i)].name.c_str(); }
EMSCRIPTEN_KEEPALIVE const uint8_t* stencil_file_data(int i) { return files[size_t(i)].bytes.data(); }
EMSCRIPTEN_KEEPALIVE int stencil_file_size(int i) { return int(files[size_t(i)].bytes.size()); }
EMSCRIPTEN_KEEPALIVE void stencil_release() { files.clear(); }

}  // extern "C"
