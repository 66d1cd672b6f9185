// Times each stage of making the five sheets, and compares the whole run of the real
// executable with the floor that no implementation can go below: zlib alone compressing
// the sheets' filtered rows at level 6.
//
//   sheet-bench [PATH-TO-stencil-sheets [RUNS]]
//
// Run it from the directory holding assets/. Figures are printed as ratios to that floor,
// so that they can be compared across machines and loads.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "backends/raster_sheet.hpp"
#include "file/sheet_file.hpp"
#include "png/png_writer.hpp"

namespace {

using clock_type = std::chrono::steady_clock;

constexpr const char* font_path = "assets/iosevka-heavy.ttf";

double seconds_since(clock_type::time_point t) { return std::chrono::duration<double>(clock_type::now() - t).count(); }

struct stages {
    double clear = 0, font = 0, draw = 0, strokes = 0, filter = 0, deflate = 0, write = 0;
};


// The filtered rows of a page, as the PNG writer hands them to zlib.
std::vector<uint8_t> filtered_rows(const raster::page& pg) {
    std::vector<uint8_t> out;
    out.reserve((size_t(pg.width()) * 3 + 1) * size_t(pg.height()));
    png::row_encoder encoder(pg.width());
    for (int y = 0; y < pg.height(); ++y) {
        const auto& row = encoder.next(pg.row(y));
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

// zlib alone on captured rows, fed a row at a time into a 32 KiB output buffer.
double deflate_seconds(const std::vector<uint8_t>& rows, size_t row_len) {
    z_stream z{};
    deflateInit2(&z, 6, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY);
    std::vector<uint8_t> out(32768);
    auto t = clock_type::now();
    for (size_t at = 0; at < rows.size(); at += row_len) {
        z.next_in = const_cast<uint8_t*>(rows.data() + at);
        z.avail_in = uInt(row_len);
        int flush = at + row_len >= rows.size() ? Z_FINISH : Z_NO_FLUSH;
        int rc;
        do {
            z.next_out = out.data();
            z.avail_out = uInt(out.size());
            rc = deflate(&z, flush);
        } while (z.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
    }
    double s = seconds_since(t);
    deflateEnd(&z);
    return s;
}

stages time_sheet(int layer, std::vector<uint8_t>& rows) {
    stages st;
    auto t = clock_type::now();
    raster::canvas dc = raster::new_canvas(6300, 8910);
    dc.set_color(255, 255, 255, 255);
    dc.clear();
    dc.set_color(0, 0, 0, 255);
    st.clear = seconds_since(t);
    t = clock_type::now();
    std::string font_error;
    dc.load_font_face(font_path, backends::font_size, font_error);
    st.font = seconds_since(t);
    t = clock_type::now();
    dc.set_line_width(design::line_width * design::scale);
    backends::draw_shapes(dc, design::sheet_shapes(layer));
    st.draw = seconds_since(t);
    // The same drawing again on a scratch page whose rows are all written already: the strokes'
    // own cost, without the first touch of the page's memory.
    {
        raster::canvas again = raster::new_canvas(6300, 8910);
        again.set_color(0, 0, 0, 255);
        again.set_line_width(design::line_width * design::scale);
        again.load_font_face(font_path, backends::font_size, font_error);
        backends::draw_shapes(again, design::sheet_shapes(layer));
        t = clock_type::now();
        backends::draw_shapes(again, design::sheet_shapes(layer));
        st.strokes = seconds_since(t);
    }
    t = clock_type::now();
    png::row_encoder encoder(dc.pixels().width());
    unsigned checksum = 0;
    for (int y = 0; y < dc.pixels().height(); ++y) checksum += encoder.next(dc.pixels().row(y))[0];
    st.filter = seconds_since(t);
    if (checksum == 0) std::puts("");  // keeps the loop from being optimised away
    rows = filtered_rows(dc.pixels());
    st.deflate = deflate_seconds(rows, 6300 * 3 + 1);
    t = clock_type::now();
    std::string error;
    file::write_sheet("bench-sheet.png", dc.pixels(), error);
    st.write = seconds_since(t);
    unlink("bench-sheet.png");
    return st;
}

// The peak resident size of a running process, from /proc: 0 once it has exited.
long peak_kib(pid_t pid) {
    std::FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
    if (!f) return 0;
    char line[256];
    long kib = 0;
    while (std::fgets(line, sizeof line, f)) {
        if (std::sscanf(line, "VmHWM: %ld kB", &kib) == 1) break;
    }
    std::fclose(f);
    return kib;
}

long peak_rss_kib = 0;

double run_executable(const char* exe) {
    auto t = clock_type::now();
    pid_t pid;
    char* argv[] = {const_cast<char*>(exe), nullptr};
        if (posix_spawn(&pid, exe, nullptr, nullptr, argv, environ) != 0) {
        std::fprintf(stderr, "sheet-bench: cannot run %s\n", exe);
        std::exit(1);
    }
    int status = 0;
    // Sampled while it runs: the child's own accounting would count this process's memory,
    // shared with it until it execs.
    while (waitpid(pid, &status, WNOHANG) == 0) {
        peak_rss_kib = std::max(peak_rss_kib, peak_kib(pid));
        usleep(2000);
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "sheet-bench: %s failed\n", exe);
        std::exit(1);
    }
    return seconds_since(t);
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::vector<uint8_t>> rows(5);
    std::printf("%-6s %8s %8s %8s %8s %8s %8s %8s   (seconds; draw includes the first touch of the rows, strokes\n"
                "%66s does not; write filters, deflates and writes)\n",
                "sheet", "clear", "font", "draw", "strokes", "filter", "deflate", "write", "");
    for (int layer = 0; layer < 5; ++layer) {
        stages st = time_sheet(layer, rows[layer]);
        std::printf("%-6d %8.4f %8.4f %8.4f %8.4f %8.4f %8.4f %8.4f   draw/write %.2f%%, strokes/write %.2f%%\n", layer,
                    st.clear, st.font, st.draw, st.strokes, st.filter, st.deflate, st.write, 100 * st.draw / st.write,
                    100 * st.strokes / st.write);
    }
    if (argc < 2) return 0;
    int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    std::vector<double> floor, whole;
    for (int i = 0; i < runs; ++i) {
        double f = 0;
        for (const auto& r : rows) f += deflate_seconds(r, 6300 * 3 + 1);
        floor.push_back(f);
        whole.push_back(run_executable(argv[1]));
    }
    double f = median(floor), w = median(whole);
    std::printf("floor F (zlib alone, 5 sheets): median %.3f s over %d runs\n", f, runs);
    std::printf("whole run: median %.3f s = %.3f x F\n", w, w / f);
    std::printf("peak resident memory of the run: %.1f MiB (page raster %.1f MiB)\n", peak_rss_kib / 1024.0,
                224532000 / 1048576.0);
}
