// Feeds arbitrary bytes to the label's font path: the bytes become the font file, in which a
// label is laid out as a sheet's is (the built-in face when the font cannot be used), then
// drawn on a sheet-sized page and rendered.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "raster/canvas.hpp"
#include "text/label.hpp"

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
    const text::sheet_label label = text::lay_out_labels({{design::feature::label, design::label{"Layer 0 AV To", {10, 90.98}}}}, "/proc/self/fd/" + std::to_string(fd)).front();
    if (!label.font.ok()) return 0;
    raster::canvas dc = raster::new_canvas(6300, 8910);
    dc.set_color(255, 255, 255, 255);
    dc.clear();
    dc.set_color(0, 0, 0, 255);
    dc.draw_text(label.glyphs);
    // The page renders what was drawn as its rows are read.
    unsigned ink = 0;
    for (int y = 0; y < dc.pixels().height(); ++y) ink += dc.pixels().row(y)[4 * 300];
    asm volatile("" : : "r"(ink));
    return 0;
}
