// The wallet's own sizes against the design's, whole runs of the real executable alternating
// into one directory on tmpfs (where flushing costs nothing, so that what is left is the
// program's own work): what a run costs per square millimetre of paper it writes (a
// sheet a layer), with the sheets alone and with every output, for a card holder on A5, a
// long wallet on A3 turned landscape, three layers and six; and, given another build (the
// program before a change), a default run against that build's.
//
//   sizes-bench PATH-TO-stencil-sheets [RUNS [PATH-TO-ANOTHER-BUILD]]
//
// RUNS (5 unless given) is the number of alternating runs of each contender. Run it from the
// directory holding assets/.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "executable_run.hpp"

namespace bench {

namespace {

struct size_set {
    const char* name;
    std::vector<const char*> options;
    int layers;
    double paper_mm2;  // a sheet's
};

const size_set sets[] = {
    {"the design's own (5 layers, A4)", {}, 5, 210 * 297},
    {"card holder (3 layers, A5)",
     {"--length", "100", "--height", "60", "--layers", "3", "--corner-radius", "3", "--band", "4", "--pocket-step", "8", "--pitch",
      "3.38", "--hole-diameter", "1.2", "--paper", "a5"},
     3, 148 * 210},
    {"long wallet (4 layers, 420x297)",
     {"--length", "380", "--height", "95", "--layers", "4", "--band", "6", "--pitch", "7spi", "--hole-diameter", "1.2", "--paper",
      "420x297"},
     4, 420 * 297},
    {"three layers (A4)", {"--layers", "3"}, 3, 210 * 297},
    {"six layers (A4, centred)", {"--layers", "6", "--center"}, 6, 210 * 297},
};

const std::vector<const char*> every_output = {"--svg", "--cut", "--pdf", "bench-sheets.pdf", "--image-pdf", "bench-images.pdf"};

void empty(const std::string& dir) {
    for (const auto& e : std::filesystem::directory_iterator(dir)) std::filesystem::remove(e.path());
}

void print_sizes(const char* exe, const char* other, int runs) {
    std::string dir_template = "/dev/shm/sheet-bench-XXXXXX";
    const char* dir = mkdtemp(dir_template.data());
    if (!dir) {
        std::printf("no directory for the runs of other sizes\n");
        return;
    }
    // Each set, plain and with every output; the documents go into the directory too.
    std::vector<std::function<sample()>> list;
    for (bool every : {false, true}) {
        for (const size_set& s : sets) {
            list.push_back([&s, every, exe, dir] {
                std::vector<const char*> options = {"-o", dir};
                options.insert(options.end(), s.options.begin(), s.options.end());
                if (every) options.insert(options.end(), every_output.begin(), every_output.end());
                const sample run = run_executable(exe, options);
                empty(dir);
                return run;
            });
        }
    }
    if (other) {
        list.push_back([other, dir] {
            const sample run = run_executable(other, {"-o", dir});
            empty(dir);
            return run;
        });
    }
    run_executable(exe, {"-o", dir});  // outside the figures: the program and the font into the page cache
    empty(dir);
    const auto r = alternate(runs, list);
    const size_t n = std::size(sets);
    for (bool every : {false, true}) {
        std::printf("%s: cost per square millimetre of paper / the design's own\n", every ? "with every output" : "the sheets alone");
        const auto& base = r[every ? n : 0];
        for (size_t i = 1; i < n; ++i) {
            const auto& set = r[(every ? n : 0) + i];
            const double sheets = double(sets[i].layers) / sets[0].layers;
            const double area = sheets * sets[i].paper_mm2 / sets[0].paper_mm2;
            auto per = [&](auto of, double share) {
                std::vector<double> v = ratios(set, base, of);
                for (double& x : v) x /= share;
                return v;
            };
            print_spread(std::string("  ") + sets[i].name + ", wall clock", per(&sample::wall, area));
            print_spread(std::string("  ") + sets[i].name + ", processor time", per(&sample::cpu, area));
            // A sheet's cost follows what is drawn on it more than its paper.
            print_spread(std::string("  ") + sets[i].name + ", wall clock a sheet", per(&sample::wall, sheets));
        }
    }
    if (other) {
        print_spread(std::string("default run / ") + other + "'s, wall clock", ratios(r[0], r.back(), &sample::wall));
        print_spread(std::string("default run / ") + other + "'s, processor time", ratios(r[0], r.back(), &sample::cpu));
    }
    rmdir(dir);
}

}  // namespace

}  // namespace bench

int main(int argc, char** argv) {
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: sizes-bench BUILD [RUNS [OTHER-BUILD]]\n");
        return 64;
    }
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    if (runs < 1 || runs > 100000) {
        std::fprintf(stderr, "sizes-bench: RUNS must be a whole number from 1 to 100000, not '%s'\n", argv[2]);
        return 64;
    }
    bench::print_sizes(argv[1], argc > 3 ? argv[3] : nullptr, runs);
}
