// The sheets made at once against one at a time: the real executable's default run, which
// makes as many sheets at once as the processors it may use allow (up to its five), against
// the same run with --jobs 1, in alternating runs, as ratios round by round, with the peak
// memory of each and the machine's load while they ran.
//
//   jobs-bench PATH-TO-stencil-sheets [RUNS]
//
// Pairs: the sheets alone into tmpfs (where flushing the files costs nothing, so that what
// remains is the program's own work) and into a directory on the disk under the working
// directory, and every output into tmpfs. RUNS (11 unless given) is the number of rounds.
// Run it from the directory holding assets/.
#include <sched.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "executable_run.hpp"

namespace {

using namespace bench;

// The load averages over 1, 5 and 15 minutes, as /proc/loadavg gives them.
std::string load_average() {
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

int usable_processors() {
    cpu_set_t set;
    return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 0;
}

// The pair's rounds in `dir`, the run's own options first: the default against --jobs 1.
void print_pair(const char* exe, const std::string& what, const std::string& dir, std::vector<const char*> options,
                int runs) {
    options.insert(options.begin(), {"-o", dir.c_str()});
    std::vector<const char*> one = options;
    one.insert(one.end(), {"--jobs", "1"});
    run_executable(exe, options);  // outside the figures: the files exist, and are in the page cache
    const auto r = alternate<sample>(runs, {[&] { return run_executable(exe, options); },
                                            [&] { return run_executable(exe, one); }});
    std::printf("%s: default median %.3f s, --jobs 1 %.3f s\n", what.c_str(), median(values(r[0], &sample::wall)),
                median(values(r[1], &sample::wall)));
    print_spread("  default / --jobs 1, wall clock", ratios(r[0], r[1], &sample::wall));
    print_spread("  default / --jobs 1, processor time", ratios(r[0], r[1], &sample::cpu));
    std::printf("  peak resident memory: default %.1f MiB, --jobs 1 %.1f MiB\n",
                median(values(r[0], &sample::peak_kib)) / 1024, median(values(r[1], &sample::peak_kib)) / 1024);
}

// A new directory from `dir_template`, removed with what the runs left in it.
struct scratch_dir {
    explicit scratch_dir(std::string dir_template) : path(std::move(dir_template)) {
        if (!mkdtemp(path.data())) {
            std::fprintf(stderr, "jobs-bench: cannot make %s: %s\n", path.c_str(), std::strerror(errno));
            std::exit(1);
        }
    }
    ~scratch_dir() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: jobs-bench BUILD/stencil-sheets [RUNS]\n");
        return 64;
    }
    const int runs = argc > 2 ? std::atoi(argv[2]) : 11;
    if (runs < 1) {
        std::fprintf(stderr, "jobs-bench: RUNS must be a whole number of at least 1, not '%s'\n", argv[2]);
        return 64;
    }
    std::printf("processors this process may use: %d; load average before: %s\n", usable_processors(),
                load_average().c_str());
    {
        scratch_dir tmpfs("/dev/shm/jobs-bench-XXXXXX"), disk("jobs-bench-XXXXXX");
        print_pair(argv[1], "sheets into tmpfs", tmpfs.path, {}, runs);
        print_pair(argv[1], "sheets into a directory on the disk", disk.path, {}, runs);
        print_pair(argv[1], "every output into tmpfs", tmpfs.path,
                   {"--pdf", "sheets.pdf", "--image-pdf", "images.pdf", "--svg", "--cut"}, runs);
    }
    std::printf("load average after: %s\n", load_average().c_str());
}
