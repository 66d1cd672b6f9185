// The benchmark's tools, a file each; sheet_bench.cpp runs them as its command line asks.
// Each prints its figures as it goes.
#pragma once

#include "bench.hpp"

namespace bench {

// stage_timings.cpp: the font's loading, first and later.
void print_font_loads(int runs);
// stage_timings.cpp: each stage of each sheet against F, the compressor's size against
// zlib's and its memory.
void print_sheet_stages(const yardstick& f, int runs);
// dense_grid.cpp: a design whose reference grid is ten times as dense against the real one.
void print_dense_grid(int runs);
// page_text.cpp: the vector PDF's page text, compressed by the deflater and by zlib.
void print_page_text(int runs);
// whole_runs.cpp: the whole run of the executable `exe` against F, in the working directory
// and on tmpfs, with other outputs, its page faults and its memory.
void print_whole_runs(const char* exe, const yardstick& f, int runs);
// two_builds.cpp: the whole runs of `exe` against those of `other`, another build.
void print_against(const char* other, const char* exe, int runs);
// two_builds.cpp: the same writing into tmpfs and into a directory on the disk under the
// working directory, which shows what flushing the files and directories costs.
void print_flushing_against(const char* other, const char* exe, int runs);

}  // namespace bench
