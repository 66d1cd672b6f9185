/*
 * Measures work run in this process and builds the yardstick the other figures are divided by. A
 * layer's sheet is made, its image data inflated back to filtered rows, and those rows are kept,
 * so that timing the yardstick covers compression alone and none of the drawing. Failures while
 * capturing end the process, since figures from a partial capture would mean nothing.
 */
#include "bench.hpp"

#include <sys/resource.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "design/dimensions.hpp"
#include "outputs/sheet.hpp"

namespace bench {

namespace {

double cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

long faults_so_far() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_minflt + u.ru_majflt;
}

captured_sheet capture(int layer) {
    const outputs::sheet sheet(layer, {}, font_path);
    if (!sheet.label().font.ok()) {
        std::fprintf(stderr, "sheet-bench: %s (run it from the directory holding assets/)\n", sheet.label().font.message().c_str());
        std::exit(1);
    }
    const outputs::sheet::image& image = sheet.raster();
    captured_sheet c{image.width, image.height, image.data, size_t(image.width) * 3 + 1, {}, {}};
    c.rows.resize(c.row_size * size_t(c.height));
    uLongf size = uLongf(c.rows.size());
    // `size` goes in as the room available and comes back as the bytes written, so data that
    // inflates to fewer rows than the image's height is refused too.
    if (uncompress(c.rows.data(), &size, c.image_data.data(), uLong(c.image_data.size())) != Z_OK || size != c.rows.size()) {
        std::fprintf(stderr, "sheet-bench: the image data of sheet %d does not inflate to its rows\n", layer);
        std::exit(1);
    }
    for (size_t at = 0; at < c.rows.size(); at += c.row_size) {
        const uint8_t* row = &c.rows[at];
        // Filter type 2 is PNG's Up, which stores differences from the row above: all zeros means
        // the same pixels again.
        c.repeated.push_back(row[0] == 2 && std::all_of(row + 1, row + c.row_size, [](uint8_t b) { return b == 0; }));
    }
    return c;
}

}  // namespace

double seconds_since(clock_type::time_point t) { return std::chrono::duration<double>(clock_type::now() - t).count(); }

sample measure(const std::function<void()>& work) {
    const long faults = faults_so_far();
    const double cpu = cpu_seconds();
    const auto t = clock_type::now();
    work();
    // Braced initialisers are evaluated left to right, so the wall clock, started last, is read
    // first and the other counters' calls stay outside its interval.
    return {seconds_since(t), cpu_seconds() - cpu, faults_so_far() - faults, 0};
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    // With an even count this is the upper of the middle two: 1, 2, 3, 4 gives index 2, the value
    // 3.
    return v[v.size() / 2];
}

void print_spread(const std::string& what, std::vector<double> v) {
    std::sort(v.begin(), v.end());
    std::printf("%s: min %.4f, median %.4f, max %.4f (%zu runs)\n", what.c_str(), v.front(), v[v.size() / 2], v.back(),
                v.size());
}

size_t zlib_level6(const captured_sheet& s) {
    z_stream z{};
    deflateInit2(&z, 6, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY);
    std::vector<uint8_t> out(32768);
    for (size_t at = 0; at < s.rows.size(); at += s.row_size) {
        z.next_in = const_cast<uint8_t*>(s.rows.data() + at);
        z.avail_in = uInt(s.row_size);
        const int flush = at + s.row_size >= s.rows.size() ? Z_FINISH : Z_NO_FLUSH;
        int rc;
        // A full output buffer may leave more pending, so deflate is called again; the last row
        // also repeats until the stream ends. Each call overwrites `out`, as only the total is
        // wanted.
        do {
            z.next_out = out.data();
            z.avail_out = uInt(out.size());
            rc = deflate(&z, flush);
        } while (z.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
    }
    const size_t size = z.total_out;
    deflateEnd(&z);
    return size;
}

sample yardstick::run() const {
    return measure([this] {
        size_t bytes = 0;
        for (const captured_sheet& s : sheets) bytes += zlib_level6(s);
        if (bytes == 0) std::abort();  // keeps the compression from being optimised away
    });
}

yardstick capture_five_sheets() {
    yardstick f;
    for (int layer = 0; layer < design::layer_count; ++layer) f.sheets.push_back(capture(layer));
    return f;
}

}  // namespace bench
