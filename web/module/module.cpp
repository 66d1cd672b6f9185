// The page's module: what its JavaScript calls (web/README.md), over the command line's own
// parser, checks and dimension table, and the outputs writing into memory. Every value comes
// as the command line's arguments, so that a value the command line refuses is refused here
// with the same words, and every file is byte for byte the command line's.
#include <emscripten.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "backends/raster_sheet.hpp"
#include "cli/design_options.hpp"
#include "cli/dimensions_table.hpp"
#include "cli/options.hpp"
#include "design/limits.hpp"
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

// A JSON string: quotes, backslashes and control characters escaped (a value from the
// page's address may hold any of them, and the messages quote it).
std::string quoted(const std::string& s) {
    std::string q = "\"";
    for (char c : s) {
        if (c >= 0 && c < 0x20) {
            (q += "\\u00") += {"0123456789abcdef"[c >> 4], "0123456789abcdef"[c & 15]};
            continue;
        }
        if (c == '"' || c == '\\') q += '\\';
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

// The names, one a line.
std::vector<std::string> lines(const std::string& names) {
    std::vector<std::string> list;
    for (size_t at = 0; at < names.size();) {
        size_t end = names.find('\n', at);
        if (end == std::string::npos) end = names.size();
        list.push_back(names.substr(at, end - at));
        at = end + 1;
    }
    return list;
}

// The layers whose sheets these files need: all five for a document of all five, else only
// those of the sheets' own files.
std::vector<int> layers_for(const std::vector<std::string>& names) {
    bool every_layer = false, layer[design::layer_count] = {};
    for (const std::string& name : names) {
        const int l = kind_of(name).layer;
        if (l < 0) every_layer = true;
        else if (l < design::layer_count) layer[l] = true;
    }
    std::vector<int> layers;
    for (int l = 0; l < design::layer_count; ++l) {
        if (every_layer || layer[l]) layers.push_back(l);
    }
    return layers;
}

// Of every output, those that write one of these files.
std::vector<std::unique_ptr<outputs::output>> writing(const std::vector<std::string>& names, const design::parameters& p,
                                                      io::destination& d) {
    std::vector<std::unique_ptr<outputs::output>> list = outputs::outputs_for(everything(), p, d, producer);
    std::erase_if(list, [&names](const std::unique_ptr<outputs::output>& out) {
        for (const outputs::file_name& f : out->files()) {
            if (std::find(names.begin(), names.end(), f.name) != names.end()) return false;
        }
        return true;
    });
    return list;
}

// The option a usage error names, "" when it names none: "--pitch '0x4': ..." names
// "pitch", "unknown pitch fit 'x' ..." names "pitch-fit".
std::string option_named(const std::string& error) {
    std::string name;
    if (error.rfind("--", 0) == 0) {
        for (size_t i = 2; i < error.size() && (std::isalnum(static_cast<unsigned char>(error[i])) || error[i] == '-'); ++i) {
            name += error[i];
        }
    } else if (const size_t quote = error.find(" '"); error.rfind("unknown ", 0) == 0 && quote != std::string::npos) {
        for (size_t i = 8; i < quote; ++i) name += error[i] == ' ' ? '-' : error[i];
    }
    return name;
}

// What each number may be with the other values as they are, in the design's own figures:
// {"hole-diameter": ["0.5", "3.25"], ...}. The pitch's is its own range: the finest pitch
// that the holes fit takes a search too long for every keystroke (some 10 ms), and a
// refusal names it.
std::string ranges(const design::parameters& p) {
    const auto range = [](const char* option, double from, double to) {
        return quoted(option) + ":[" + quoted(design::millimetres(from)) + "," + quoted(design::millimetres(to)) + "]";
    };
    return "{" + range("pitch", design::min_pitch, design::max_pitch) + "," +
           range("hole-diameter", design::min_hole_diameter, design::largest_hole_diameter(p)) + "," +
           range("thickness", 0, design::largest_thickness(p)) + "," + range("kerf", 0, design::largest_kerf(p)) + "}";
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
               "},\"warnings\":[],\"dimensions\":\"\",\"ranges\":null}";
        return answer.c_str();
    }
    const std::optional<std::string> warning = cli::margin_warning(p.options.design);
    answer = "{\"error\":null,\"warnings\":[" + (warning ? quoted(*warning) : "") +
           "],\"dimensions\":" + quoted(cli::dimensions_table(p.options.design)) + ",\"ranges\":" +
           ranges(p.options.design) + "}";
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

// The run of the command line, sheet by sheet, into memory, for the sheets the files asked
// for need; then those files. A sheet's own files are the same whichever other sheets are made.
EMSCRIPTEN_KEEPALIVE int stencil_make(int argc, char** argv, const char* names) {
    try {
        const cli::parsed p = cli::parse(argc, argv);
        if (p.what == cli::action::usage_error) return failure = p.error.message(), -1;
        const std::vector<std::string> wanted = lines(names);
        const std::vector<int> layers = layers_for(wanted);
        io::memory_destination memory;
        const auto list = writing(wanted, p.options.design, memory);
        for (size_t i = 0; i < layers.size(); ++i) {
            const outputs::sheet sheet(layers[i], p.options.design, p.options.font_path);
            for (const auto& out : list) {
                if (io::status s = out->add(sheet); !s.ok()) return failure = s.message(), -1;
            }
            report_progress(int(i) + 1, int(layers.size()));
        }
        for (const auto& out : list) {
            if (io::status s = out->finish(); !s.ok()) return failure = s.message(), -1;
        }
        files.clear();
        for (const std::string& name : wanted) {
            if (memory.files.count(name) == 0) return failure = name + ": no such output", -1;
            files.push_back({name, std::move(memory.files[name])});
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
