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
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "cli/design_options.hpp"
#include "cli/dimensions_table.hpp"
#include "cli/options.hpp"
#include "file/atomic_file.hpp"
#include "file/directory_destination.hpp"
#include "file/held_directory.hpp"
#include "file/same_file.hpp"
#include "outputs/list.hpp"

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

// "0 to 4", "2", "1, 3 and 4": ascending layers, a run of three or more as a range.
std::string layers_named(const std::vector<int>& layers) {
    std::vector<std::string> parts;
    for (size_t i = 0; i < layers.size();) {
        size_t end = i + 1;
        while (end < layers.size() && layers[end] == layers[end - 1] + 1) ++end;
        if (end - i >= 3) {
            parts.push_back(std::to_string(layers[i]) + " to " + std::to_string(layers[end - 1]));
        } else {
            for (size_t k = i; k < end; ++k) parts.push_back(std::to_string(layers[k]));
        }
        i = end;
    }
    std::string text;
    for (size_t k = 0; k < parts.size(); ++k) text += (k == 0 ? "" : k + 1 == parts.size() ? " and " : ", ") + parts[k];
    return text;
}

// The labels that fell back to the built-in face, by why: one warning a reason, naming the
// font, every other place looked in when none was found, and the layers it concerns.
class font_fallbacks {
public:
    void note(int layer, const io::status& font) {
        if (font.ok()) return;
        for (auto& [why, layers] : fallbacks_) {
            if (why != font.message()) continue;
            if (layers.back() != layer) layers.push_back(layer);
            return;
        }
        fallbacks_.push_back({font.message(), {layer}});
    }
    void warn(const std::string& font, const std::vector<std::string>& places) const {
        for (const auto& [why, layers] : fallbacks_) {
            std::string line = "stencil-sheets: warning: " + why;
            if (access(font.c_str(), F_OK) != 0 && places.size() > 1) {
                line += " (nor in";
                for (size_t i = 1; i < places.size(); ++i) line += (i > 1 ? ", " : " ") + places[i];
                line += ")";
            }
            line += "; labels use the built-in face on layer" + std::string(layers.size() > 1 ? "s " : " ") + layers_named(layers);
            std::fprintf(stderr, "%s\n", line.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::vector<int>>> fallbacks_;
};

// The one line for a failure; false when there was one.
bool reported(const io::status& s) {
    if (!s.ok()) std::fprintf(stderr, "stencil-sheets: %s\n", s.message().c_str());
    return s.ok();
}

bool usable_output_dir(const cli::options& o) {
    if (!o.output_dir) return true;
    struct stat st;
    if (stat(o.output_dir->c_str(), &st) != 0) return reported(io::status::failure(errno, *o.output_dir));
    return S_ISDIR(st.st_mode) || reported(io::status::failure(ENOTDIR, *o.output_dir));
}

// What --help, --version and --dimensions print; a failure to write it is reported like a
// file's. (Otherwise standard output carries only the PDF, with --pdf -.)
int print(const std::string& text) {
    if (std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0) return 0;
    reported(io::status::failure(errno, "standard output"));
    return 1;
}

using output_list = std::vector<std::unique_ptr<outputs::output>>;

// The first two of the outputs' files and the font (`font`, the path the run reads it from)
// that are one file, as the line naming both: the one given last first ("--pdf
// out-0000.png and the sheet out-0000.png"), the font always second.
std::optional<std::string> clash(const output_list& list, const file::directory_destination& d,
                                 const cli::options& o, const std::string& font) {
    std::vector<outputs::file_name> files;
    std::vector<file::file_identity> ids;
    for (const auto& out : list) {
        for (outputs::file_name f : out->files()) {
            f.name = d.path_of(f.name);
            ids.push_back(file::output_identity(f.name));
            files.push_back(std::move(f));
        }
    }
    files.push_back({font, o.font_given ? "--font" : "the font"});
    ids.push_back(file::input_identity(font));
    const auto same = file::first_same(ids);
    if (!same) return std::nullopt;
    const bool font_second = same->second == files.size() - 1;
    const outputs::file_name& first = files[font_second ? same->first : same->second];
    const outputs::file_name& second = files[font_second ? same->second : same->first];
    return first.kind + " " + first.name + " and " + second.kind + " " + second.name + " name one file";
}

// For each layer the sheet is built once (its shapes, its label, its image when an output
// asks for it) and handed to every output; then every output finishes.
int run(const cli::options& o) {
    if (!usable_output_dir(o)) return 1;
    const std::vector<std::string> places = font_places(o);
    const std::string font = font_path(places);
    file::directory_destination destination(o.output_dir);
    const output_list list =
        outputs::outputs_for(o.outputs, o.design, destination, std::string("stencil-sheets ") + STENCIL_VERSION);
    if (std::optional<std::string> line = clash(list, destination, o, font)) {
        std::fprintf(stderr, "stencil-sheets: %s\n", line->c_str());
        return usage_error;
    }
    bool all_written = true;
    font_fallbacks fallbacks;
    for (int layer = 0; layer < design::layer_count; ++layer) {
        const outputs::sheet sheet(layer, o.design, font);
        for (const text::sheet_label& l : sheet.labels()) fallbacks.note(layer, l.font);
        for (const auto& out : list) all_written &= reported(out->add(sheet));
    }
    fallbacks.warn(font, places);
    for (const auto& out : list) all_written &= reported(out->finish());
    all_written &= reported(file::sync_held_directories());
    return all_written ? 0 : 1;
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
            std::fprintf(stderr, "stencil-sheets: %s\nTry 'stencil-sheets --help'.\n", p.error.message().c_str());
            return usage_error;
        case cli::action::dimensions:
        case cli::action::run: break;
    }
    if (std::optional<std::string> warning = cli::margin_warning(p.options.design)) {
        std::fprintf(stderr, "stencil-sheets: warning: %s\n", warning->c_str());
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
