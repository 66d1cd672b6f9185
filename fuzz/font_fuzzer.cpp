// Feeds arbitrary bytes to the label's font path: the bytes become the font file, which is
// loaded and, when it loads, used to draw a label on a sheet-sized page and render it.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "raster/canvas.hpp"

namespace {

// One in-memory file, rewritten for each input, named through /proc.
int font_file() {
    static int fd = memfd_create("font", 0);
    return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int fd = font_file();
    if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != ssize_t(size)) return 0;
    raster::canvas dc = raster::new_canvas(6300, 8910);
    dc.set_color(255, 255, 255, 255);
    dc.clear();
    dc.set_color(0, 0, 0, 255);
    std::string reason;
    if (!dc.load_font_face("/proc/self/fd/" + std::to_string(fd), 240, reason)) return 0;
    dc.draw_text_anchored("Layer 0 AV To", 300, 2729.4, 0, 0);
    // The page renders what was drawn as its rows are read.
    unsigned ink = 0;
    for (int y = 0; y < dc.pixels().height(); ++y) ink += dc.pixels().row(y)[4 * 300];
    asm volatile("" : : "r"(ink));
    return 0;
}
