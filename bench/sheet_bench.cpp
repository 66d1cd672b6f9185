// Times each stage of making the five sheets against one yardstick, F: zlib level 6 alone
// compressing the same filtered rows (captured by inflating the written sheets). Per sheet:
// drawing, the PNG writer, the program's own compression and its size against zlib's, the
// rows the page gives as repeats of the row above; the font's loading; a design with the
// reference grid ten times as dense against the real one; then the whole run of the real
// executable in the working directory and into a directory on tmpfs (where the files' flush
// to the disk costs nothing, so that what remains is the program's own work), in wall-clock
// and processor time, its page faults and its memory, and with --cut; and with another build
// of it (the program before a change), the whole run against that build's, and the same
// writing into tmpfs and into a directory on the disk under the working directory, which
// shows what flushing the files and directories costs.
//
//   sheet-bench [PATH-TO-stencil-sheets [RUNS [PATH-TO-ANOTHER-BUILD]]]
//   sheet-bench --against PATH-TO-ANOTHER-BUILD PATH-TO-stencil-sheets RUNS
//
// The second form times only the whole runs of the two builds, alternating, in wall-clock
// and in processor time (which a shared machine's waits do not inflate).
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

#include "backends/cut_svg.hpp"
#include "backends/dxf_sheet.hpp"
#include "backends/raster_sheet.hpp"
#include "file/sheet_file.hpp"
#include "deflate/zlib_stream.hpp"
#include "png/png_writer.hpp"
#include "text/truetype_face.hpp"

namespace {

using clock_type = std::chrono::steady_clock;

double seconds_since(clock_type::time_point t) { return std::chrono::duration<double>(clock_type::now() - t).count(); }

constexpr const char* font_path = "assets/iosevka-heavy.ttf";

struct stages {
    double clear = 0, font = 0, draw = 0;
};

struct vector_sink final : io::byte_sink {
    std::vector<uint8_t> bytes;
    bool write(const uint8_t* data, size_t size) override {
        bytes.insert(bytes.end(), data, data + size);
        return true;
    }
};

struct counting_sink final : io::byte_sink {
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
void encode_rows(const captured& c, size_t row_len, flate::zlib_stream& z) {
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
    flate::zlib_stream z(row_len, sink);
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
    flate::zlib_stream z(row_len, sink);
    encode_rows(c, row_len, z);
    return heap_in_use() - before;
}

struct sheet_run {
    raster::canvas dc;
    stages st;
};

// The layer's shapes with the reference grid ten times as dense: the same area in squares of a
// tenth the side. A design for measuring only: cost should follow the rows that need work.
std::vector<design::shape> dense_grid_shapes(int layer) {
    std::vector<design::shape> shapes;
    double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9, side = 0;
    for (const design::shape& s : design::sheet_shapes(layer)) {
        const auto* r = std::get_if<design::rectangle>(&s.geometry);
        if (s.feature != design::feature::grid || !r) {
            shapes.push_back(s);
            continue;
        }
        left = std::min(left, r->corner.X), top = std::min(top, r->corner.Y), side = r->size.X;
        right = std::max(right, r->corner.X + r->size.X), bottom = std::max(bottom, r->corner.Y + r->size.Y);
    }
    const double dense = side / 10;
    for (int i = 0; left + dense * (i + 1) <= right + 1e-9; ++i) {
        for (int j = 0; top + dense * (j + 1) <= bottom + 1e-9; ++j) {
            shapes.push_back({design::feature::grid, design::rectangle{{left + dense * i, top + dense * j}, {dense, dense}}});
        }
    }
    return shapes;
}

// Drawing records the strokes and the label; their pixels are rendered when rows are read.
sheet_run draw_sheet(const std::vector<design::shape>& shapes) {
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
    backends::draw_shapes(dc, shapes);
    st.draw = seconds_since(t);
    return {std::move(dc), st};
}

sheet_run draw_sheet(int layer) { return draw_sheet(design::sheet_shapes(layer)); }

// Rows the page gives as the buffer of the row above, which the writer takes as repeated
// without a look: the rows it knew to repeat without rendering them, and the blank ones.
int rows_given_as_repeats(const raster::page& pg) {
    int repeats = 0;
    const uint8_t* above = nullptr;
    for (int y = 0; y < pg.height(); ++y) {
        const uint8_t* row = pg.row(y);
        repeats += row == above;
        above = row;
    }
    return repeats;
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
    png::rgba_image image{pg.width(), pg.height(), [&pg](int y) { return pg.row(y); }, nullptr};
    if (pg.white_background()) image.inked_blocks = [&pg](int y) { return pg.ink_blocks(y); };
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

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void print_spread(const char* what, std::vector<double> v) {
    std::sort(v.begin(), v.end());
    std::printf("%s: min %.4f, median %.4f, max %.4f (%zu runs)\n", what, v.front(), v[v.size() / 2], v.back(), v.size());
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

// Both cut files' documents of the five sheets, built as --cut builds them.
double cut_files_seconds(const std::vector<sheet_run>& sheets) {
    auto t = clock_type::now();
    size_t bytes = 0;
    for (int layer = 0; layer < 5; ++layer) {
        const auto shapes = design::sheet_shapes(layer);
        bytes += backends::cut_svg(shapes, sheets[size_t(layer)].dc.face(), {}).size();
        bytes += backends::dxf_sheet(shapes, sheets[size_t(layer)].dc.face(), {}).size();
    }
    if (bytes == 0) std::abort();  // keeps the documents from being optimised away
    return seconds_since(t);
}

long peak_rss_kib = 0;
long last_run_faults = 0;  // the page faults of the last run, minor and major
// The processor time of the last run, user and system, seconds: steadier than its wall time
// when the machine is busy.
double last_run_cpu = 0;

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
    struct rusage usage {};
    // Sampled while it runs: the child's own accounting would count this process's memory,
    // shared with it until it execs.
    while (wait4(pid, &status, WNOHANG, &usage) == 0) {
        peak_rss_kib = std::max(peak_rss_kib, peak_kib(pid));
        usleep(2000);
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "sheet-bench: %s failed\n", exe);
        std::exit(1);
    }
    last_run_faults = usage.ru_minflt + usage.ru_majflt;
    auto secs = [](const timeval& t) { return double(t.tv_sec) + 1e-6 * double(t.tv_usec); };
    last_run_cpu = secs(usage.ru_utime) + secs(usage.ru_stime);
    return seconds_since(t);
}

// Loading the font as each sheet does, the face released before the next: the first load
// reads into fresh memory, the later ones into the heap blocks the one before gave back.
void font_loads(int runs) {
    std::vector<double> later;
    double first = 0;
    for (int i = 0; i <= runs; ++i) {
        std::string error;
        auto t = clock_type::now();
        auto face = text::truetype_face::load(font_path, backends::font_size, error);
        (i == 0 ? first : later.emplace_back()) = seconds_since(t);
        if (!face) {
            std::fprintf(stderr, "sheet-bench: %s: %s\n", font_path, error.c_str());
            std::exit(1);
        }
    }
    std::printf("font read and parsed: first %.4f s, later loads median %.4f s (%d loads)\n", first, median(later), runs);
}

struct made {
    double draw = 0, write = 0;
};

// Drawing and writing the five sheets of a design, into memory.
made make_sheets(std::vector<design::shape> (*shapes_of)(int)) {
    made m;
    for (int layer = 0; layer < 5; ++layer) {
        auto t = clock_type::now();
        sheet_run s = draw_sheet(shapes_of(layer));
        m.draw += seconds_since(t);
        m.write += write_sheet(s.dc.pixels()).seconds;
    }
    return m;
}

std::vector<design::shape> real_shapes(int layer) { return design::sheet_shapes(layer); }

// The design with a ten times denser reference grid against the real one, alternating: the
// drawing (the stroking of each square, the font's loading) and the writing (rendering,
// filtering, compressing) apart.
void dense_grid_against_real(int runs) {
    std::vector<double> whole, draw, write;
    for (int i = 0; i < runs; ++i) {
        made real = make_sheets(real_shapes), dense = make_sheets(dense_grid_shapes);
        whole.push_back((dense.draw + dense.write) / (real.draw + real.write));
        draw.push_back(dense.draw / real.draw);
        write.push_back(dense.write / real.write);
    }
    std::printf("five sheets drawn and written, grid ten times as dense / the real grid: median %.3f "
                "(drawing %.3f, writing %.3f)\n", median(whole), median(draw), median(write));
    for (int layer = 0; layer < 5; ++layer) {
        sheet_run real = draw_sheet(layer), dense = draw_sheet(dense_grid_shapes(layer));
        std::printf("  sheet %d: rows given as repeats %d, with the dense grid %d\n", layer,
                    rows_given_as_repeats(real.dc.pixels()), rows_given_as_repeats(dense.dc.pixels()));
    }
}

// Two builds' whole runs, alternating: the ratios of each pair, and each build's faults.
void against(const char* other, const char* exe, int runs) {
    std::vector<double> wall, cpu, faults, other_faults;
    for (int i = 0; i < runs; ++i) {
        double other_wall = run_executable(other), other_cpu = last_run_cpu;
        other_faults.push_back(double(last_run_faults));
        wall.push_back(run_executable(exe) / other_wall);
        cpu.push_back(last_run_cpu / other_cpu);
        faults.push_back(double(last_run_faults));
    }
    std::printf("%s against %s\n", exe, other);
    print_spread("whole run / the other's, wall clock", wall);
    print_spread("whole run / the other's, processor time", cpu);
    std::printf("page faults of a run: median %.0f, the other's %.0f\n", median(faults), median(other_faults));
}

// The whole run with --svg into a new directory made from `dir_template`, `exe` over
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
    if (argc == 5 && std::strcmp(argv[1], "--against") == 0) {
        against(argv[2], argv[3], std::atoi(argv[4]));
        return 0;
    }
    const size_t row_len = 6300 * 3 + 1;
    int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    std::vector<sheet_run> sheets;
    std::vector<captured> rows;
    std::printf("%-6s %8s %8s %8s %8s   (seconds; draw records the strokes, whose pixels are rendered as rows\n"
                "are read; repeats: rows given as the row above's buffer, which the writer skips unseen)\n",
                "sheet", "clear", "font", "draw", "repeats");
    for (int layer = 0; layer < 5; ++layer) {
        sheets.push_back(draw_sheet(layer));
        const stages& st = sheets.back().st;
        std::printf("%-6d %8.4f %8.4f %8.4f %8d\n", layer, st.clear, st.font, st.draw,
                    rows_given_as_repeats(sheets.back().dc.pixels()));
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
    font_loads(runs);
    dense_grid_against_real(runs);
    if (argc < 2) return 0;
    std::vector<double> zlib_alone, whole, ratio, cpu_ratio, in_memory, in_memory_ratio, faults, with_image_pdf,
        with_print_outputs, print_outputs_cpu, with_cut, cut_cpu, cut_files;
    std::string memory_dir_template = "/dev/shm/sheet-bench-XXXXXX";
    const char* memory_dir = mkdtemp(memory_dir_template.data());
    for (int i = 0; i < runs; ++i) {
        double fs = 0;
        for (const auto& r : rows) fs += zlib_deflate(r.rows, row_len).seconds;
        zlib_alone.push_back(fs);
        if (memory_dir) {
            in_memory.push_back(run_executable(argv[1], {"-o", memory_dir}));
            in_memory_ratio.push_back(in_memory.back() / fs);
        }
        whole.push_back(run_executable(argv[1]));
        faults.push_back(double(last_run_faults));
        const double plain_cpu = last_run_cpu;
        ratio.push_back(whole.back() / fs);
        cpu_ratio.push_back(plain_cpu / fs);
        with_image_pdf.push_back(run_executable(argv[1], {"--image-pdf", "bench-images.pdf"}) / whole.back());
        with_print_outputs.push_back(
            run_executable(argv[1], {"--pdf", "bench-sheets.pdf", "--paper", "letter", "--svg"}) / whole.back());
        print_outputs_cpu.push_back(last_run_cpu / plain_cpu);
        with_cut.push_back(run_executable(argv[1], {"--cut"}) / whole.back());
        cut_cpu.push_back(last_run_cpu / plain_cpu);
        cut_files.push_back(cut_files_seconds(sheets) / whole.back());
    }
    unlink("bench-images.pdf");
    unlink("bench-sheets.pdf");
    for (int layer = 0; layer < 5; ++layer) {
        for (const char* extension : {".svg", ".cut.svg", ".dxf"}) unlink(("out-000" + std::to_string(layer) + extension).c_str());
    }
    std::printf("F (zlib level 6 alone, 5 sheets): median %.3f s over %d runs\n", median(zlib_alone), runs);
    std::printf("whole run: median %.3f s\n", median(whole));
    print_spread("whole run / F", ratio);
    print_spread("the same in CPU time", cpu_ratio);
    if (memory_dir) {
        for (int layer = 0; layer < 5; ++layer) unlink((std::string(memory_dir) + "/" + file::sheet_file_name(layer)).c_str());
        rmdir(memory_dir);
        std::printf("whole run into tmpfs (-o %s), where flushing the files costs nothing: median %.3f s\n", memory_dir,
                    median(in_memory));
        print_spread("whole run into tmpfs / F", in_memory_ratio);
    }
    std::printf("page faults of a run: median %.0f\n", median(faults));
    print_spread("whole run with --image-pdf / without", with_image_pdf);
    print_spread("whole run with --pdf --paper letter --svg / without", with_print_outputs);
    print_spread("the same in CPU time", print_outputs_cpu);
    print_spread("whole run with --cut / without", with_cut);
    print_spread("the same in CPU time", cut_cpu);
    print_spread("the cut files' documents, built in this process / whole run", cut_files);
    std::printf("peak resident memory of the run: %.1f MiB (a whole page raster would be %.1f MiB)\n",
                peak_rss_kib / 1024.0, 224532000 / 1048576.0);
    if (argc < 4) return 0;
    std::vector<double> against_other, other_faults;
    for (int i = 0; i < runs; ++i) {
        double other = run_executable(argv[3]);
        other_faults.push_back(double(last_run_faults));
        against_other.push_back(run_executable(argv[1]) / other);
    }
    print_spread((std::string("whole run / the run of ") + argv[3]).c_str(), against_other);
    std::printf("page faults of a run of %s: median %.0f\n", argv[3], median(other_faults));
    print_durability(argv[1], argv[3], "tmpfs", "/dev/shm/sheet-bench-XXXXXX", runs);
    print_durability(argv[1], argv[3], "disk under the working directory", "sheet-bench-XXXXXX", runs);
}
