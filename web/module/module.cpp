// The page's module: what its JavaScript calls (web/README.md), over the command line's own
// parser, checks and dimension table, and the outputs writing into memory. Every value comes
// as the command line's arguments, so that a value the command line refuses is refused here
// with the same words, and every file is byte for byte the command line's.
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "backends/raster_sheet.hpp"
#include "cli/design_options.hpp"
#include "cli/dimensions_table.hpp"
#include "cli/options.hpp"
#include "design/limits.hpp"
#include "io/memory_destination.hpp"
#include "outputs/run.hpp"

EM_JS(void, report_progress, (int done, int total), {
    if (Module.onProgress) Module.onProgress(done, total);
});

namespace {

const std::string producer = std::string("stencil-sheets ") + STENCIL_VERSION;

// What each call leaves for the page to read until the next call of its family.
std::string answer, failure;
std::vector<uint8_t> pixels;
int width = 0, height = 0;
struct made_file {
    std::string name;
    std::vector<uint8_t> bytes;
};
std::vector<made_file> files;

// A JSON string: quotes, backslashes and control characters escaped (a message shows the
// control characters of what it quotes escaped already, as the command line's do).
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

// The run as the page follows it: its progress, and the first failure.
class page_run final : public outputs::run_events {
public:
    io::status first;

    void failed(const io::status& s) override { first.fail(s); }
    void made(const outputs::sheet&, int done, int total) override { report_progress(done, total); }
};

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
    for (const outputs::file_name& f : outputs::run(outputs::every_format(), {}, nowhere, producer).files()) {
        answer += (answer.size() > 1 ? "," : "") + std::string("{\"name\":") + quoted(f.name) +
                  ",\"kind\":" + quoted(f.format->name) + ",\"title\":" + quoted(f.format->title) +
                  ",\"layer\":" + (f.layer < 0 ? "null" : std::to_string(f.layer)) + "}";
    }
    return (answer += "]").c_str();
}

EMSCRIPTEN_KEEPALIVE const char* stencil_check(int argc, char** argv) {
    const cli::parsed p = cli::parse(argc, argv);
    if (p.what == cli::action::usage_error) {
        answer = "{\"error\":{\"option\":" + quoted(p.error.option()) + ",\"message\":" + quoted(p.error.message()) +
               "},\"warnings\":[],\"dimensions\":\"\",\"ranges\":null}";
        return answer.c_str();
    }
    const io::status warning = cli::margin_warning(p.options.design);
    answer = "{\"error\":null,\"warnings\":[" + (warning.ok() ? "" : quoted(warning.message())) +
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
        io::memory_destination memory;
        outputs::run run(outputs::every_format(), p.options.design, memory, producer);
        run.only(wanted);
        page_run events;
        run.make(p.options.font_path, events);
        if (!events.first.ok()) return failure = events.first.message(), -1;
        files.clear();
        for (const std::string& name : wanted) {
            if (memory.files.count(name) == 0) return failure = io::status::failure("no such output", name).message(), -1;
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
