// stencil-sheets: writes the five layers' stencil sheets, "out-0000.png" to "out-0004.png",
// into the working directory or the one given with --output-dir. See --help.
//
// Exit status: 0 when every file was written (a label font that cannot be loaded only
// warns, and the labels use the built-in face); 1 when a file could not be written (the
// other files are still written) or the output directory is unusable; 2 when memory ran
// out; 64 for a usage error, outputs that name one file, or an output that names the font.
// Ended by a signal (any whose default action ends a process, SIGKILL aside), it removes the
// files it was writing and ends by that signal.
#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "backends/raster_sheet.hpp"
#include "cli/design_options.hpp"
#include "cli/dimensions_table.hpp"
#include "cli/options.hpp"
#include "cli/outputs.hpp"
#include "design/shapes.hpp"
#include "file/atomic_file.hpp"
#include "file/cut_files.hpp"
#include "file/held_directory.hpp"
#include "file/pdf_file.hpp"
#include "file/sheet_file.hpp"
#include "file/svg_file.hpp"
#include "file/vector_pdf_file.hpp"

namespace {

constexpr int usage_error = 64;  // EX_USAGE

// Where the label font is looked for, in this order: the file --font names, alone; else the
// working directory's assets/, then the copy installed beside the running executable (which
// finds it wherever the installation was put or moved), then the configured data directory.
std::vector<std::string> font_places(const cli::options& o) {
    if (o.font_given) return {o.font_path};
    std::vector<std::string> places = {o.font_path};
    char exe[4096];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n > 0) {
        std::string dir(exe, size_t(n));
        places.push_back(dir.substr(0, dir.rfind('/') + 1) + STENCIL_DATA_FROM_BIN + "/iosevka-heavy.ttf");
    }
    places.push_back(std::string(STENCIL_DATA_DIR) + "/iosevka-heavy.ttf");
    return places;
}

// The first place that holds a file, else the first place.
std::string font_path(const std::vector<std::string>& places) {
    for (const std::string& p : places) {
        if (access(p.c_str(), F_OK) == 0) return p;
    }
    return places.front();
}

// The warning names the font that failed and, when none was found, every other place tried.
std::string font_warning(const std::string& font, const std::string& error, const std::vector<std::string>& places) {
    std::string line = "stencil-sheets: warning: " + font + ": " + error;
    if (access(font.c_str(), F_OK) != 0 && places.size() > 1) {
        line += " (nor in";
        for (size_t i = 1; i < places.size(); ++i) line += (i > 1 ? ", " : " ") + places[i];
        line += ")";
    }
    return line + "; labels use the built-in face\n";
}

// The one line for a file that could not be written or used.
void report(const std::string& file, const std::string& reason) {
    std::fprintf(stderr, "stencil-sheets: %s: %s\n", file.c_str(), reason.c_str());
}

bool usable_output_dir(const cli::options& o) {
    if (!o.output_dir) return true;
    struct stat st;
    const char* reason = stat(o.output_dir->c_str(), &st) != 0 ? std::strerror(errno)
                         : !S_ISDIR(st.st_mode)                 ? std::strerror(ENOTDIR)
                                                                : nullptr;
    if (reason) report(*o.output_dir, reason);
    return !reason;
}

// What --help and --version print; a failure to write it is an error. (Otherwise standard
// output carries only the PDF, with --pdf -.)
int print(const std::string& text) { return std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0 ? 1 : 0; }

// The layer's cut SVG and DXF; false, after reporting it, when either could not be written.
bool write_cut_files(const cli::options& o, int layer, const std::vector<design::shape>& shapes,
                     const text::truetype_face* face, const design::parameters& p) {
    bool ok = true;
    std::string name = cli::output_path(o, file::cut_svg_file_name(layer)), error;
    if (!file::write_cut_svg(name, shapes, face, p, error)) report(name, error), ok = false;
    name = cli::output_path(o, file::dxf_file_name(layer));
    if (!file::write_dxf_sheet(name, shapes, face, p, error)) report(name, error), ok = false;
    return ok;
}

int run(const cli::options& o) {
    if (!usable_output_dir(o)) return 1;
    const std::vector<std::string> places = font_places(o);
    const std::string font = font_path(places);
    const std::string producer = std::string("stencil-sheets ") + STENCIL_VERSION;
    if (std::string line = cli::clash(o, font); !line.empty()) {
        std::fprintf(stderr, "stencil-sheets: %s\n", line.c_str());
        return usage_error;
    }
    bool warned = false, failed = false;
    // Outputs with room for text record the values they were made for, unless all are the
    // defaults: then they stay as they always were. The vector PDF, new, always records them.
    const std::string made_for = design::drawn_as_designed(o.design) ? "" : design::describe(o.design);
    std::optional<file::pdf_file> image_pdf;
    const std::string image_pdf_name = o.image_pdf ? cli::output_path(o, *o.image_pdf) : "";
    if (o.image_pdf) image_pdf.emplace(image_pdf_name, design::layer_count, producer, o.design.paper, made_for);
    std::optional<file::vector_pdf_file> pdf;
    const std::string pdf_name = o.pdf ? cli::output_path(o, *o.pdf) : "";
    if (o.pdf) pdf.emplace(pdf_name, design::layer_count, producer, o.design);
    for (int layer = 0; layer < design::layer_count; ++layer) {
        const std::vector<design::shape> shapes = design::sheet_shapes(layer, o.design);
        backends::raster_sheet s = backends::draw_raster_sheet(shapes, font, o.design.paper);
        if (!s.font_error.empty() && !warned) {
            std::fputs(font_warning(font, s.font_error, places).c_str(), stderr);
            warned = true;
        }
        const raster::page& pixels = s.dc.pixels();
        std::string name = cli::output_path(o, file::sheet_file_name(layer)), error;
        // The sheet's label names its page in the PDF.
        const std::string label = design::label_of(shapes) ? design::label_of(shapes)->text : "";
        png::byte_sink* page = image_pdf ? image_pdf->begin_page(label, pixels.width(), pixels.height()) : nullptr;
        if (!file::write_sheet(name, pixels, error, page)) report(name, error), failed = true;
        if (image_pdf) image_pdf->end_page();
        if (pdf) pdf->add_page(shapes, s.dc.face());
        name = cli::output_path(o, file::svg_file_name(layer));
        if (o.svg && !file::write_svg_sheet(name, shapes, s.dc.face(), error, o.design.paper, made_for)) {
            report(name, error), failed = true;
        }
        if (o.cut) failed |= !write_cut_files(o, layer, shapes, s.dc.face(), o.design);
    }
    std::string error;
    if (image_pdf && !image_pdf->commit(error)) report(image_pdf_name, error), failed = true;
    if (pdf && !pdf->commit(error)) report(pdf_name, error), failed = true;
    std::string dir;
    int err = 0;
    if (!file::sync_held_directories(dir, err)) report(dir, std::strerror(err)), failed = true;
    return failed ? 1 : 0;
}

// A closed pipe fails a write (--help's too) and a file size limit fails it like a full disk,
// rather than either killing the run.
void set_up_signals() {
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    file::remove_temporary_files_on_signals();
}

// Every sheet frees and takes again the same few megabytes (its bands, the compressor's
// state): kept in the heap rather than given back to the system, they are not faulted in
// afresh for each sheet.
void keep_freed_memory() {
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
}

// Standard input, output and error each open, onto /dev/null when closed: otherwise the first
// file opened would take a closed one's number, and the messages would go into it. Opened
// for reading only, so that what is written there (--help, --pdf -) still fails as it would
// have on the closed descriptor.
bool open_standard_descriptors() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
        // The lowest free number: this one, since those below it are open.
        if (open("/dev/null", O_RDONLY) != fd) return false;
    }
    return true;
}

int run_command_line(int argc, char** argv) {
    if (!open_standard_descriptors()) return 1;
    set_up_signals();
    cli::parsed p = cli::parse(argc, argv);
    switch (p.what) {
        case cli::action::help: return print(cli::usage());
        case cli::action::version: return print(std::string("stencil-sheets ") + STENCIL_VERSION + "\n");
        case cli::action::usage_error:
            std::fprintf(stderr, "stencil-sheets: %s\nTry 'stencil-sheets --help'.\n", p.error.c_str());
            return usage_error;
        case cli::action::dimensions:
        case cli::action::run: break;
    }
    if (std::string warning = cli::margin_warning(p.options.design); !warning.empty()) {
        std::fprintf(stderr, "stencil-sheets: warning: %s\n", warning.c_str());
    }
    if (p.what == cli::action::dimensions) return print(cli::dimensions_table(p.options.design));
    keep_freed_memory();
    return run(p.options);
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run_command_line(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fputs("stencil-sheets: out of memory\n", stderr);
        return 2;
    }
}
