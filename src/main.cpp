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
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "cli/design_options.hpp"
#include "cli/dimensions_table.hpp"
#include "cli/options.hpp"
#include "file/atomic_file.hpp"
#include "file/directory_destination.hpp"
#include "file/font_places.hpp"
#include "file/held_directory.hpp"
#include "file/same_file.hpp"
#include "outputs/run.hpp"

namespace {

constexpr const char* program = "stencil-sheets";

// The exit status that a status calls for: 0 for fine or a warning, 1 for a file that could
// not be written, 2 for memory, 64 (EX_USAGE) for a usage error or a clash.
int exit_status(io::kind k) {
    switch (k) {
        case io::kind::fine:
        case io::kind::font:
        case io::kind::warning: return 0;
        case io::kind::file: return 1;
        case io::kind::memory: return 2;
        case io::kind::usage:
        case io::kind::clash: return 64;
    }
    return 1;
}

// Every message the program gives goes out here, as one line on standard error (the status
// escapes what a value or a path holds that would break it), and a usage error with the way
// to help; the exit status it calls for. Out of memory it allocates nothing: "out of memory"
// fits in a string's own room.
int report(const io::status& s) {
    if (s.ok()) return 0;
    const bool warning = s.kind() == io::kind::font || s.kind() == io::kind::warning;
    std::fprintf(stderr, "%s: %s%s\n", program, warning ? "warning: " : "", s.message().c_str());
    if (s.kind() == io::kind::usage) std::fprintf(stderr, "Try '%s --help'.\n", program);
    return exit_status(s.kind());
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

// The run as the command line tells it: each file's failure at once, and after the last
// sheet the sheets whose labels fell back to the built-in face, by why: one warning a reason,
// naming the font, every other place looked in when none was found, and the layers it
// concerns.
class command_line_run final : public outputs::run_events {
public:
    command_line_run(const std::string& font, const std::vector<std::string>& places) : font_(font), places_(places) {}

    void failed(const io::status& failure) override { report(failure); }
    // A sheet's labels fall back together, for one reason.
    void made(const outputs::sheet& sheet, int, int) override { note(sheet.layer(), sheet.label().font); }
    void sheets_made() override {
        for (const auto& [why, layers] : fallbacks_) {
            std::string line = why;
            if (access(font_.c_str(), F_OK) != 0 && places_.size() > 1) {
                line += " (nor in";
                for (size_t i = 1; i < places_.size(); ++i) line += (i > 1 ? ", " : " ") + places_[i];
                line += ")";
            }
            line += "; labels use the built-in face on layer" + std::string(layers.size() > 1 ? "s " : " ") + layers_named(layers);
            report(io::status::failure(io::kind::font, line));
        }
    }

private:
    void note(int layer, const io::status& font) {
        if (font.ok()) return;
        for (auto& [why, layers] : fallbacks_) {
            if (why != font.message()) continue;
            if (layers.back() != layer) layers.push_back(layer);
            return;
        }
        fallbacks_.push_back({font.message(), {layer}});
    }

    const std::string& font_;
    const std::vector<std::string>& places_;
    std::vector<std::pair<std::string, std::vector<int>>> fallbacks_;
};

// What --help, --version and --dimensions print; a failure to write it is reported like a
// file's. (Otherwise standard output carries only the PDF, with --pdf -.)
int print(const std::string& text) {
    if (std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0) return 0;
    return report(io::status::failure(errno, "standard output"));
}

// The first two of the run's files and the font (`font`, the path the run reads it from)
// that are one file, as the clash naming both: the one given last first ("--pdf
// out-0000.png and the sheet out-0000.png"), the font always second; fine when none are.
io::status clash(const outputs::run& run, const file::directory_destination& d, const cli::options& o,
                 const std::string& font) {
    std::vector<std::pair<std::string, std::string>> files;  // each file's path and wording
    std::vector<file::file_identity> ids;
    for (const outputs::file_name& f : run.files()) {
        files.push_back({d.path_of(f.name), f.format->wording});
        ids.push_back(file::output_identity(files.back().first));
    }
    files.push_back({font, o.font_given ? "--font" : "the font"});
    ids.push_back(file::input_identity(font));
    const auto same = file::first_same(ids);
    if (!same) return {};
    const bool font_second = same->second == files.size() - 1;
    const auto& [first, first_kind] = files[font_second ? same->first : same->second];
    const auto& [second, second_kind] = files[font_second ? same->second : same->first];
    return io::status::failure(io::kind::clash, first_kind + " " + first + " and " + second_kind + " " + second + " name one file");
}

// The processors this process may run on (as taskset or a container's cpuset leaves them):
// by default, the sheets made at once. One when the system will not say.
int usable_processors() {
    const long configured = std::max(sysconf(_SC_NPROCESSORS_CONF), 1L);
    cpu_set_t* set = CPU_ALLOC(configured);
    const size_t size = CPU_ALLOC_SIZE(configured);
    const int count = set && sched_getaffinity(0, size, set) == 0 ? CPU_COUNT_S(size, set) : 1;
    if (set) CPU_FREE(set);
    return std::max(count, 1);
}

// The run of the options' outputs into the output directory.
int run(const cli::options& o) {
    if (io::status dir = file::usable_directory(o.output_dir); !dir.ok()) return report(dir);
    const std::vector<std::string> places = file::font_places(o.font_path, o.font_given);
    const std::string font = file::font_path(places);
    file::directory_destination destination(o.output_dir);
    outputs::run run(o.outputs, o.design, destination, std::string(program) + " " + STENCIL_VERSION);
    if (io::status s = clash(run, destination, o, font); !s.ok()) return report(s);
    command_line_run events(font, places);
    bool all_written = run.make(font, events, o.jobs ? *o.jobs : usable_processors());
    if (io::status s = file::sync_held_directories(); !s.ok()) all_written = false, report(s);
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
        case cli::action::version: return print(std::string(program) + " " + STENCIL_VERSION + "\n");
        case cli::action::usage_error: return report(p.error);
        case cli::action::dimensions:
        case cli::action::run: break;
    }
    report(cli::margin_warning(p.options.design));
    if (p.what == cli::action::dimensions) return print(cli::dimensions_table(p.options.design));
    keep_freed_memory();
    return run(p.options);
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run_command_line(argc, argv);
    } catch (const std::bad_alloc&) {
        return report(io::status::failure(io::kind::memory, "out of memory"));
    }
}
