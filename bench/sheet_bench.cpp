// The benchmark of the sheets, its tools a file each (tools.hpp), all measured against one
// yardstick, F: zlib level 6 alone compressing the five sheets' filtered rows (bench.hpp).
//
//   sheet-bench [PATH-TO-stencil-sheets [RUNS [PATH-TO-ANOTHER-BUILD]]]
//   sheet-bench --against PATH-TO-ANOTHER-BUILD PATH-TO-stencil-sheets RUNS
//
// The first form prints the font's loading, each stage of every sheet, the design with a
// ten times denser reference grid, and the vector PDF's page text compressed; given the
// executable, its whole runs against F; given another build of it (the program before a
// change), the whole runs against that build's.
// The second form times only the whole runs of the two builds against each other. RUNS (5
// unless given) is the number of alternating runs of each contender.
//
// Run it from the directory holding assets/.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tools.hpp"

namespace {

// A count of runs of at least one, else a usage error.
int runs_of(const char* text) {
    char* end;
    const long runs = std::strtol(text, &end, 10);
    if (*text == '\0' || *end != '\0' || runs < 1 || runs > 100000) {
        std::fprintf(stderr, "sheet-bench: RUNS must be a whole number from 1 to 100000, not '%s'\n", text);
        std::exit(64);
    }
    return int(runs);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--against") == 0) {
        if (argc != 5) {
            std::fprintf(stderr, "usage: sheet-bench --against OTHER-BUILD BUILD RUNS\n");
            return 64;
        }
        bench::print_against(argv[2], argv[3], runs_of(argv[4]));
        return 0;
    }
    if (argc > 4) {
        std::fprintf(stderr, "usage: sheet-bench [BUILD [RUNS [OTHER-BUILD]]]\n");
        return 64;
    }
    const int runs = argc > 2 ? runs_of(argv[2]) : 5;
    bench::print_font_loads(runs);
    const bench::yardstick f = bench::capture_five_sheets();
    bench::print_sheet_stages(f, runs);
    bench::print_dense_grid(runs);
    bench::print_page_text(runs);
    if (argc < 2) return 0;
    bench::print_whole_runs(argv[1], f, runs);
    if (argc < 4) return 0;
    bench::print_against(argv[3], argv[1], runs);
    bench::print_flushing_against(argv[3], argv[1], runs);
}
