// Times each stage of making the five sheets against one yardstick, F: zlib level 6 alone
// compressing the same filtered rows (captured by inflating the written sheets). Per sheet:
// drawing, the PNG writer, the program's own compression and its size against zlib's; then
// the whole run of the real executable; with a BASELINE executable (the program before a
// change), the whole run of each writing into tmpfs and into a directory on the disk under
// the working directory, which shows what flushing the files and directories costs.
//
//   sheet-bench [PATH-TO-stencil-sheets [RUNS [BASELINE]]]
//
// Run it from the directory holding assets/. The runs alternate between the contenders and
// the figures are printed as ratios, so that they can be compared across machines and loads.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <malloc.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "backends/raster_sheet.hpp"
#include "png/deflate.hpp"
#include "png/png_writer.hpp"

namespace {

using clock_type = std::chrono::steady_clock;

double seconds_since(clock_type::time_point t) { return std::chrono::duration<double>(clock_type::now() - t).count(); }

constexpr const char* font_path = "assets/iosevka-heavy.ttf";

struct stages {
    double clear = 0, font = 0, draw = 0;
};

struct vector_sink final : png::byte_sink {
    std::vector<uint8_t> bytes;
    bool write(const uint8_t* data, size_t size) override {
        bytes.insert(bytes.end(), data, data + size);
        return true;
    }
};

struct counting_sink final : png::byte_sink {
    size_t size = 0;
    bool write(const uint8_t*, size_t n) override {
        size += n;
        return true;
    }
};

uint32_t u32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// A written sheet's filtered rows, as the encoder was given them, from its IDAT chunks.
struct captured {
    size_t stream_size = 0;
    std::vector<uint8_t> rows;
    std::vector<bool> repeated;  // Up and all zeros: the rows the writer adds as repeated
};

captured capture(const std::vector<uint8_t>& file, size_t row_len) {
    std::vector<uint8_t> stream;
    for (size_t at = 8; at + 12 <= file.size(); at += 12 + u32(&file[at])) {
        if (std::equal(&file[at + 4], &file[at + 8], "IDAT")) stream.insert(stream.end(), &file[at + 8], &file[at + 8] + u32(&file[at]));
    }
    captured c;
    c.stream_size = stream.size();
    c.rows.resize(row_len * 8910);
    uLongf size = uLongf(c.rows.size());
    if (uncompress(c.rows.data(), &size, stream.data(), uLong(stream.size())) != Z_OK || size != c.rows.size()) {
        std::fprintf(stderr, "sheet-bench: the written sheet does not inflate to its rows\n");
        std::exit(1);
    }
    for (size_t at = 0; at < c.rows.size(); at += row_len) {
        const uint8_t* row = &c.rows[at];
        c.repeated.push_back(row[0] == 2 && std::all_of(row + 1, row + row_len, [](uint8_t b) { return b == 0; }));
    }
    return c;
}

struct timed {
    double seconds;
    size_t size;
};

// zlib alone on captured rows, fed a row at a time into a 32 KiB output buffer.
timed zlib_deflate(const std::vector<uint8_t>& rows, size_t row_len) {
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
    size_t size = z.total_out;
    deflateEnd(&z);
    return {s, size};
}

// The rows into the program's encoder: repeated rows added as such, the others copied into
// its window (where the program's filter writes them).
void encode_rows(const captured& c, size_t row_len, png::zlib_encoder& z) {
    for (size_t y = 0; y < c.repeated.size(); ++y) {
        if (c.repeated[y]) {
            z.add_repeated_row();
        } else {
            std::memcpy(z.row_buffer(), &c.rows[y * row_len], row_len);
            z.add_row();
        }
    }
    z.finish();
}

// The program's encoder on the captured rows; the copying overstates its cost slightly.
timed own_deflate(const captured& c, size_t row_len) {
    counting_sink sink;
    auto t = clock_type::now();
    png::zlib_encoder z(row_len, sink);
    encode_rows(c, row_len, z);
    return {seconds_since(t), sink.size};
}

// Only the copying that own_deflate does, into a row-sized buffer.
double copy_seconds(const captured& c, size_t row_len) {
    std::vector<uint8_t> window(row_len);
    auto t = clock_type::now();
    for (size_t y = 0; y < c.repeated.size(); ++y) {
        if (!c.repeated[y]) std::memcpy(window.data(), &c.rows[y * row_len], row_len);
        asm volatile("" : : "r"(window.data()) : "memory");  // keeps the copies
    }
    return seconds_since(t);
}

size_t heap_in_use() {
    struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// What the encoder holds once it has encoded a sheet (it allocates nothing after it starts).
size_t encoder_memory(const captured& c, size_t row_len) {
    counting_sink sink;
    size_t before = heap_in_use();
    png::zlib_encoder z(row_len, sink);
    encode_rows(c, row_len, z);
    return heap_in_use() - before;
}

struct sheet_run {
    raster::canvas dc;
    stages st;
};

// Drawing records the strokes and the label; their pixels are rendered when rows are read.
sheet_run draw_sheet(int layer) {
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
    return {std::move(dc), st};
}

// Reading every row once: the page renders its bands of pixels.
double render_seconds(const raster::page& pg) {
    auto t = clock_type::now();
    unsigned sum = 0;
    for (int y = 0; y < pg.height(); ++y) sum += pg.row(y)[4 * (y % pg.width())];
    asm volatile("" : : "r"(sum));
    return seconds_since(t);
}

// The PNG writer on the page, into memory: filters, compression and chunks.
timed write_sheet(const raster::page& pg, std::vector<uint8_t>* file = nullptr) {
    vector_sink sink;
    sink.bytes.reserve(1 << 20);
    png::rgba_image image{pg.width(), pg.height(), [&pg](int y) { return pg.row(y); }};
    std::string error;
    auto t = clock_type::now();
    if (!png::write_png(image, sink, error)) {
        std::fprintf(stderr, "sheet-bench: %s\n", error.c_str());
        std::exit(1);
    }
    double s = seconds_since(t);
    if (file) *file = std::move(sink.bytes);
    return {s, 0};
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
double last_cpu_seconds = 0;  // user and system time of the last run, steadier than its wall time when the machine is busy

// The real executable, as a user runs it, with these options.
double run_executable(const char* exe, std::vector<const char*> options = {}) {
    std::vector<char*> argv = {const_cast<char*>(exe)};
    for (const char* o : options) argv.push_back(const_cast<char*>(o));
    argv.push_back(nullptr);
    auto t = clock_type::now();
    pid_t pid;
    if (posix_spawn(&pid, exe, nullptr, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "sheet-bench: cannot run %s\n", exe);
        std::exit(1);
    }
    int status = 0;
    // Sampled while it runs: the child's own accounting would count this process's memory,
    // shared with it until it execs.
    rusage usage{};
    while (wait4(pid, &status, WNOHANG, &usage) == 0) {
        peak_rss_kib = std::max(peak_rss_kib, peak_kib(pid));
        usleep(2000);
    }
    last_cpu_seconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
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

void print_spread(const char* what, std::vector<double> v) {
    std::sort(v.begin(), v.end());
    std::printf("%s: min %.4f, median %.4f, max %.4f (%zu runs)\n", what, v.front(), v[v.size() / 2], v.back(), v.size());
}

// The whole run with the cut files into a new directory made from `dir_template`, `exe` over
// `baseline` in alternating runs: on tmpfs, where a flush costs nothing, and on a disk.
void print_durability(const char* exe, const char* baseline, const char* where, std::string dir_template, int runs) {
    const char* dir = mkdtemp(dir_template.data());
    if (!dir) {
        std::printf("%s: cannot make a directory (%s)\n", where, std::strerror(errno));
        return;
    }
    std::vector<double> ratio;
    for (int i = 0; i < runs; ++i) {
        double before = run_executable(baseline, {"-o", dir, "--svg"});
        ratio.push_back(run_executable(exe, {"-o", dir, "--svg"}) / before);
    }
    for (int layer = 0; layer < 5; ++layer) {
        for (const char* kind : {".png", ".svg"}) {
            unlink((std::string(dir) + "/out-000" + std::to_string(layer) + kind).c_str());
        }
    }
    rmdir(dir);
    print_spread((std::string("whole run with --svg / baseline's, ") + where).c_str(), ratio);
}

}  // namespace

int main(int argc, char** argv) {
    const size_t row_len = 6300 * 3 + 1;
    int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    std::vector<sheet_run> sheets;
    std::vector<captured> rows;
    std::printf("%-6s %8s %8s %8s   (seconds; draw records the strokes, whose pixels are rendered as rows are read)\n",
                "sheet", "clear", "font", "draw");
    for (int layer = 0; layer < 5; ++layer) {
        sheets.push_back(draw_sheet(layer));
        const stages& st = sheets.back().st;
        std::printf("%-6d %8.4f %8.4f %8.4f\n", layer, st.clear, st.font, st.draw);
        std::vector<uint8_t> file;
        write_sheet(sheets.back().dc.pixels(), &file);
        rows.push_back(capture(file, row_len));
    }
    // Alternating runs: zlib level 6 alone (F), the program's encoder, and the whole writer.
    std::vector<std::vector<double>> f(5), own(5), copy(5), write(5), render(5);
    std::vector<double> own_over_f, uncopied_over_f;
    std::vector<timed> zlib_size(5), own_size(5);
    for (int run = 0; run < runs; ++run) {
        double f_sum = 0, own_sum = 0, copy_sum = 0;
        for (int layer = 0; layer < 5; ++layer) {
            zlib_size[layer] = zlib_deflate(rows[layer].rows, row_len);
            own_size[layer] = own_deflate(rows[layer], row_len);
            f[layer].push_back(zlib_size[layer].seconds);
            own[layer].push_back(own_size[layer].seconds);
            copy[layer].push_back(copy_seconds(rows[layer], row_len));
            write[layer].push_back(write_sheet(sheets[layer].dc.pixels()).seconds);
            render[layer].push_back(render_seconds(sheets[layer].dc.pixels()));
            f_sum += f[layer].back(), own_sum += own[layer].back(), copy_sum += copy[layer].back();
        }
        own_over_f.push_back(own_sum / f_sum);
        uncopied_over_f.push_back((own_sum - copy_sum) / f_sum);
    }
    std::printf("\nmedians of %d alternating runs. write: the PNG writer on the page, which renders its pixels\n"
                "(render: that rendering alone); deflate: the encoder on the captured rows, copying them in\n"
                "(copy: that copying alone, which the program's filter does as it writes); filters: write\n"
                "less rendering and deflate without the copying\n", runs);
    std::printf("%-6s %8s %8s %8s %8s %8s %8s %10s %10s %10s %7s\n", "sheet", "write", "render", "filters", "deflate",
                "copy", "F", "deflate/F", "bytes", "zlib-6", "size");
    for (int layer = 0; layer < 5; ++layer) {
        double w = median(write[layer]), o = median(own[layer]), c = median(copy[layer]), z = median(f[layer]);
        double r = median(render[layer]);
        size_t own_bytes = own_size[layer].size, zlib_bytes = zlib_size[layer].size;
        std::printf("%-6d %8.4f %8.4f %8.4f %8.4f %8.4f %8.4f %10.4f %10zu %10zu %7.4f\n", layer, w, r, w - r - (o - c), o,
                    c, z, o / z, own_bytes, zlib_bytes, double(own_bytes) / double(zlib_bytes));
        if (own_size[layer].size != rows[layer].stream_size) {
            std::fprintf(stderr, "sheet-bench: the encoder made %zu bytes here, %zu in the file\n", own_size[layer].size,
                         rows[layer].stream_size);
            return 1;
        }
    }
    print_spread("compression of the five sheets / F", own_over_f);
    print_spread("the same without the copying / F", uncopied_over_f);
    std::printf("encoder memory while encoding a sheet: %.1f KiB\n", encoder_memory(rows[0], row_len) / 1024.0);
    if (argc < 2) return 0;
    std::vector<double> zlib_alone, whole, ratio, with_image_pdf, with_print_outputs, print_outputs_cpu;
    for (int i = 0; i < runs; ++i) {
        double fs = 0;
        for (const auto& r : rows) fs += zlib_deflate(r.rows, row_len).seconds;
        zlib_alone.push_back(fs);
        whole.push_back(run_executable(argv[1]));
        const double plain_cpu = last_cpu_seconds;
        ratio.push_back(whole.back() / fs);
        with_image_pdf.push_back(run_executable(argv[1], {"--image-pdf", "bench-images.pdf"}) / whole.back());
        with_print_outputs.push_back(
            run_executable(argv[1], {"--pdf", "bench-sheets.pdf", "--paper", "letter", "--svg"}) / whole.back());
        print_outputs_cpu.push_back(last_cpu_seconds / plain_cpu);
    }
    unlink("bench-images.pdf");
    unlink("bench-sheets.pdf");
    for (int layer = 0; layer < 5; ++layer) unlink(("out-000" + std::to_string(layer) + ".svg").c_str());
    std::printf("F (zlib level 6 alone, 5 sheets): median %.3f s over %d runs\n", median(zlib_alone), runs);
    std::printf("whole run: median %.3f s\n", median(whole));
    print_spread("whole run / F", ratio);
    print_spread("whole run with --image-pdf / without", with_image_pdf);
    print_spread("whole run with --pdf --paper letter --svg / without", with_print_outputs);
    print_spread("the same in CPU time", print_outputs_cpu);
    std::printf("peak resident memory of the run: %.1f MiB (a whole page raster would be %.1f MiB)\n",
                peak_rss_kib / 1024.0, 224532000 / 1048576.0);
    if (argc < 4) return 0;
    print_durability(argv[1], argv[3], "tmpfs", "/dev/shm/sheet-bench-XXXXXX", runs);
    print_durability(argv[1], argv[3], "disk under the working directory", "sheet-bench-XXXXXX", runs);
}
