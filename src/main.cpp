// stencil-sheets: writes the five layers' stencil sheets, "out-0000.png" to "out-0004.png",
// into the working directory. It takes no arguments.
//
// Exit status: 0 when every sheet was written (a label font that cannot be loaded only
// warns, and the labels use the built-in face); 1 when a sheet could not be written (the
// other sheets are still written); 2 when memory ran out. Interrupted by SIGINT, SIGTERM or
// SIGHUP, it removes the file it was writing and ends by that signal.
#include <csignal>
#include <cstdio>
#include <new>
#include <string>

#include "design/dimensions.hpp"
#include "design/sheet.hpp"
#include "file/atomic_file.hpp"
#include "file/sheet_file.hpp"

namespace {

int run() {
    bool warned = false, failed = false;
    for (int layer = 0; layer < design::layer_count; ++layer) {
        design::sheet s = design::draw_sheet(layer);
        if (!s.font_error.empty() && !warned) {
            std::fprintf(stderr, "stencil-sheets: warning: %s: %s; labels use the built-in face\n", design::font_path,
                         s.font_error.c_str());
            warned = true;
        }
        std::string name = design::sheet_file_name(layer), error;
        if (!file::write_sheet(name, s.dc.pixels(), error)) {
            std::fprintf(stderr, "stencil-sheets: %s: %s\n", name.c_str(), error.c_str());
            failed = true;
        }
    }
    return failed ? 1 : 0;
}

// A closed stderr only loses the message, and a file size limit fails the write like a full
// disk, rather than either killing the run.
void set_up_signals() {
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    file::remove_temporary_files_on_signals();
}

}  // namespace

int main() {
    set_up_signals();
    try {
        return run();
    } catch (const std::bad_alloc&) {
        std::fputs("stencil-sheets: out of memory\n", stderr);
        return 2;
    }
}
