// Two builds of the program against each other (the one before a change and the one after),
// in alternating runs: their whole runs, plain and with --image-pdf, in wall-clock and
// processor time, with their page faults and memory; and their writing with --svg into tmpfs
// and into a directory on the disk, which shows what flushing the files and directories costs.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "executable_run.hpp"
#include "outputs/formats.hpp"
#include "tools.hpp"

namespace bench {

namespace {

void remove_sheets(const std::string& dir, const std::vector<const char*>& suffixes) {
    for (int layer = 0; layer < design::layer_count; ++layer) {
        for (const char* suffix : suffixes) unlink((dir + outputs::sheet_file_name(layer, suffix)).c_str());
    }
}

// The whole run with --svg into a new directory made from `dir_template`, `exe` over `other`.
void print_flushing(const char* other, const char* exe, const char* where, std::string dir_template, int runs) {
    const char* dir = mkdtemp(dir_template.data());
    if (!dir) {
        std::printf("%s: cannot make a directory (%s)\n", where, std::strerror(errno));
        return;
    }
    const std::vector<const char*> options = {"-o", dir, "--svg"};
    const auto r = alternate<sample>(runs, {[&] { return run_executable(other, options); },
                                            [&] { return run_executable(exe, options); }});
    remove_sheets(std::string(dir) + "/", {".png", ".svg"});
    rmdir(dir);
    print_spread(std::string("whole run with --svg / the other's, ") + where, ratios(r[1], r[0], &sample::wall));
}

double median_mib(const std::vector<sample>& runs) { return median(values(runs, &sample::peak_kib)) / 1024; }

}  // namespace

void print_against(const char* other, const char* exe, int runs) {
    const std::vector<const char*> image_pdf = {"--image-pdf", "bench-images.pdf"};
    const auto r = alternate<sample>(runs, {[&] { return run_executable(other); }, [&] { return run_executable(exe); },
                                            [&] { return run_executable(other, image_pdf); },
                                            [&] { return run_executable(exe, image_pdf); }});
    unlink("bench-images.pdf");
    remove_sheets("", {".png"});
    std::printf("%s against %s\n", exe, other);
    print_spread("whole run / the other's, wall clock", ratios(r[1], r[0], &sample::wall));
    print_spread("whole run / the other's, processor time", ratios(r[1], r[0], &sample::cpu));
    print_spread("whole run with --image-pdf / the other's, wall clock", ratios(r[3], r[2], &sample::wall));
    print_spread("whole run with --image-pdf / the other's, processor time", ratios(r[3], r[2], &sample::cpu));
    std::printf("page faults of a run: median %.0f, the other's %.0f\n", median(values(r[1], &sample::faults)),
                median(values(r[0], &sample::faults)));
    std::printf("peak resident memory of a run: %.1f MiB, the other's %.1f MiB; with --image-pdf %.1f MiB, the other's %.1f MiB\n",
                median_mib(r[1]), median_mib(r[0]), median_mib(r[3]), median_mib(r[2]));
}

void print_flushing_against(const char* other, const char* exe, int runs) {
    print_flushing(other, exe, "tmpfs", "/dev/shm/sheet-bench-XXXXXX", runs);
    print_flushing(other, exe, "disk under the working directory", "sheet-bench-XXXXXX", runs);
}

}  // namespace bench
