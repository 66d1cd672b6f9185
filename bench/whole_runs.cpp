// The whole run of the real executable against F, alternating: in the working directory and
// into a directory on tmpfs (where flushing the files costs nothing, so that what remains is
// the program's own work), in wall-clock and processor time; with --image-pdf, with the
// print outputs and with --cut against the run without; the share of the cut files'
// documents; a run's page faults and peak memory.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "executable_run.hpp"
#include "io/memory_destination.hpp"
#include "outputs/formats.hpp"
#include "tools.hpp"

namespace bench {

namespace {

// The documents --cut writes for the five sheets, built into memory.
void build_cut_files(const std::vector<outputs::sheet>& sheets) {
    io::memory_destination memory;
    outputs::selection cut;
    cut.formats = {{"cut-svg", ""}, {"dxf", ""}};
    io::status status;
    for (const auto& out : outputs::outputs_for(cut, {{}, memory, "sheet-bench", int(sheets.size())})) {
        for (const outputs::sheet& s : sheets) status.fail(out->add(s));
        status.fail(out->finish());
    }
    if (!status.ok() || memory.files.size() != 2 * sheets.size()) {
        std::fprintf(stderr, "sheet-bench: the cut files were not built: %s\n", status.message().c_str());
        std::exit(1);
    }
}

// Every file a run of these options leaves in `dir` ("" for the working directory).
void remove_outputs(const std::string& dir) {
    for (const char* name : {"bench-images.pdf", "bench-sheets.pdf"}) unlink((dir + name).c_str());
    for (int layer = 0; layer < design::layer_count; ++layer) {
        for (const char* suffix : {".png", ".svg", ".cut.svg", ".dxf"}) {
            unlink((dir + outputs::sheet_file_name(layer, suffix)).c_str());
        }
    }
}

}  // namespace

void print_whole_runs(const char* exe, const yardstick& f, int runs) {
    std::vector<outputs::sheet> sheets;
    for (int layer = 0; layer < design::layer_count; ++layer) sheets.emplace_back(layer, design::parameters{}, font_path);
    // A run outside the figures: an executable that cannot run fails it before a directory
    // is made for it, and the program and the font are in the page cache for the first round.
    run_executable(exe);
    std::string tmpfs_template = "/dev/shm/sheet-bench-XXXXXX";
    const char* tmpfs = mkdtemp(tmpfs_template.data());
    if (!tmpfs) std::printf("no directory on tmpfs (/dev/shm): the runs there are left out\n");

    std::vector<std::function<sample()>> list;
    auto add = [&list](std::function<sample()> contender) {
        list.push_back(std::move(contender));
        return list.size() - 1;
    };
    const size_t f_run = add([&f] { return f.run(); });
    const size_t in_tmpfs = tmpfs ? add([exe, tmpfs] { return run_executable(exe, {"-o", tmpfs}); }) : 0;
    const size_t plain = add([exe] { return run_executable(exe); });
    const size_t image_pdf = add([exe] { return run_executable(exe, {"--image-pdf", "bench-images.pdf"}); });
    const size_t print = add([exe] { return run_executable(exe, {"--pdf", "bench-sheets.pdf", "--paper", "letter", "--svg"}); });
    const size_t cut = add([exe] { return run_executable(exe, {"--cut"}); });
    const size_t cut_files = add([&sheets] { return measure([&sheets] { build_cut_files(sheets); }); });
    const auto r = alternate(runs, list);
    remove_outputs("");

    std::printf("F (zlib level 6 alone, 5 sheets): median %.3f s over %d runs\n", median(values(r[f_run], &sample::wall)), runs);
    std::printf("whole run: median %.3f s\n", median(values(r[plain], &sample::wall)));
    print_spread("whole run / F", ratios(r[plain], r[f_run], &sample::wall));
    print_spread("the same in processor time", ratios(r[plain], r[f_run], &sample::cpu));
    if (tmpfs) {
        remove_outputs(std::string(tmpfs) + "/");
        rmdir(tmpfs);
        std::printf("whole run into tmpfs (-o %s), where flushing the files costs nothing: median %.3f s\n", tmpfs,
                    median(values(r[in_tmpfs], &sample::wall)));
        print_spread("whole run into tmpfs / F", ratios(r[in_tmpfs], r[f_run], &sample::wall));
    }
    std::printf("page faults of a run: median %.0f\n", median(values(r[plain], &sample::faults)));
    print_spread("whole run with --image-pdf / without", ratios(r[image_pdf], r[plain], &sample::wall));
    print_spread("the same in processor time", ratios(r[image_pdf], r[plain], &sample::cpu));
    print_spread("whole run with --pdf --paper letter --svg / without", ratios(r[print], r[plain], &sample::wall));
    print_spread("the same in processor time", ratios(r[print], r[plain], &sample::cpu));
    print_spread("whole run with --cut / without", ratios(r[cut], r[plain], &sample::wall));
    print_spread("the same in processor time", ratios(r[cut], r[plain], &sample::cpu));
    print_spread("the cut files' documents, built in this process / whole run", ratios(r[cut_files], r[plain], &sample::wall));
    const double page_mib = design::a4.size.X * design::scale * design::a4.size.Y * design::scale * 4 / 1048576;
    std::printf("peak resident memory of a run: %.1f MiB, with --image-pdf %.1f MiB (a whole page raster would be %.1f MiB)\n\n",
                median(values(r[plain], &sample::peak_kib)) / 1024, median(values(r[image_pdf], &sample::peak_kib)) / 1024,
                page_mib);
}

}  // namespace bench
