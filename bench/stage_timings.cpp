// The stages of each sheet against F: the label (the font loaded, the glyphs read and
// placed), the drawing (recorded for rendering), the image data (rendering, row filters and
// compression in one pass) and the PNG file around it; within the image data, the rendering
// alone and the program's compressor on the captured rows, against zlib level 6 on the same
// rows in time and in size; the rows given as repeats; the compressor's memory; the font's
// loading.
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "deflate/zlib_stream.hpp"
#include "sheet_stages.hpp"
#include "text/truetype_face.hpp"
#include "tools.hpp"

namespace bench {

namespace {

struct counting_sink final : io::byte_sink {
    size_t size = 0;
    bool write(const uint8_t*, size_t n) override {
        size += n;
        return true;
    }
};

// The captured rows into the program's compressor: repeats added as such, the others copied
// into its window (where the program's row filter writes them).
void encode_rows(const captured_sheet& c, flate::zlib_stream& z) {
    for (size_t y = 0; y < c.repeated.size(); ++y) {
        if (c.repeated[y]) {
            z.add_repeated_row();
        } else {
            std::memcpy(z.row_buffer(), &c.rows[y * c.row_size], c.row_size);
            z.add_row();
        }
    }
    z.finish();
}

size_t own_deflate(const captured_sheet& c) {
    counting_sink sink;
    flate::zlib_stream z(c.row_size, sink);
    encode_rows(c, z);
    return sink.size;
}

// Only the copying that own_deflate does, into a row-sized buffer.
void copy_rows(const captured_sheet& c) {
    std::vector<uint8_t> window(c.row_size);
    for (size_t y = 0; y < c.repeated.size(); ++y) {
        if (!c.repeated[y]) std::memcpy(window.data(), &c.rows[y * c.row_size], c.row_size);
        asm volatile("" : : "r"(window.data()) : "memory");  // keeps the copies
    }
}

// Reading every row once: the page renders its bands of pixels.
void render(const raster::page& page) {
    unsigned sum = 0;
    for (int y = 0; y < page.height(); ++y) sum += page.row(y)[4 * (y % page.width())];
    asm volatile("" : : "r"(sum));
}

size_t heap_in_use() {
    struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// What the compressor holds once it has encoded a sheet (it allocates nothing after it starts).
size_t encoder_memory(const captured_sheet& c) {
    counting_sink sink;
    const size_t before = heap_in_use();
    flate::zlib_stream z(c.row_size, sink);
    encode_rows(c, z);
    return heap_in_use() - before;
}

// A layer's sheet, drawn once for the stages that read its page.
struct drawn_sheet {
    std::vector<design::shape> shapes;
    std::vector<text::sheet_label> labels;
    raster::canvas dc;
};

drawn_sheet draw_layer(int layer) {
    std::vector<design::shape> shapes = design::sheet_shapes(layer);
    std::vector<text::sheet_label> labels = label_stage(shapes);
    raster::canvas dc = draw_stage(shapes, labels);
    return {std::move(shapes), std::move(labels), std::move(dc)};
}

// The contenders of one sheet, in the order each round runs them.
enum stage { zlib, deflate, copy, image_data, render_rows, label, draw, wrap, stage_count };

std::vector<std::function<sample()>> contenders(const drawn_sheet& s, const captured_sheet& c, size_t& zlib_size,
                                                size_t& own_size) {
    const raster::page& page = s.dc.pixels();
    std::vector<std::function<sample()>> list(stage_count);
    list[zlib] = [&c, &zlib_size] { return measure([&] { zlib_size = zlib_level6(c); }); };
    list[deflate] = [&c, &own_size] { return measure([&] { own_size = own_deflate(c); }); };
    list[copy] = [&c] { return measure([&] { copy_rows(c); }); };
    list[image_data] = [&page] { return measure([&] { image_data_stage(page); }); };
    list[render_rows] = [&page] { return measure([&] { render(page); }); };
    list[label] = [&s] { return measure([&] { label_stage(s.shapes); }); };
    list[draw] = [&s] { return measure([&] { draw_stage(s.shapes, s.labels); }); };
    list[wrap] = [&page, &c] { return measure([&] { png_stage(page, c.image_data); }); };
    return list;
}

}  // namespace

void print_font_loads(int runs) {
    std::vector<double> later;
    double first = 0;
    for (int i = 0; i <= runs; ++i) {
        std::optional<text::loaded_face> f;
        const double s = measure([&] { f = text::load_font_face(font_path, design::label_em * design::label_grid); }).wall;
        if (!f->face) {
            std::fprintf(stderr, "sheet-bench: %s\n", f->status.message().c_str());
            std::exit(1);
        }
        (i == 0 ? first : later.emplace_back()) = s;
    }
    std::printf("font read and parsed: first %.4f s, later loads median %.4f s (%d loads)\n\n", first, median(later), runs);
}

void print_sheet_stages(const yardstick& f, int runs) {
    std::vector<drawn_sheet> sheets;
    std::vector<std::function<sample()>> all;
    std::vector<size_t> zlib_size(f.sheets.size()), own_size(f.sheets.size());
    for (size_t layer = 0; layer < f.sheets.size(); ++layer) sheets.push_back(draw_layer(int(layer)));
    for (size_t layer = 0; layer < f.sheets.size(); ++layer) {
        if (image_data_stage(sheets[layer].dc.pixels()) != f.sheets[layer].image_data) {
            std::fprintf(stderr, "sheet-bench: the stages make other image data than the program for sheet %zu\n", layer);
            std::exit(1);
        }
        for (auto& c : contenders(sheets[layer], f.sheets[layer], zlib_size[layer], own_size[layer])) all.push_back(std::move(c));
    }
    const auto results = alternate(runs, all);
    auto med = [&](size_t layer, stage s) { return median(values(results[layer * stage_count + s], &sample::wall)); };

    std::printf("medians of %d alternating runs, seconds. label: the font loaded and the label laid out; draw: the\n"
                "shapes recorded on the page, whose pixels are rendered as its rows are read; image data: rendering,\n"
                "row filters and compression; wrap: the PNG file around it; repeats: rows given as the row above's\n"
                "buffer, which the writer skips unseen\n", runs);
    std::printf("%-6s %8s %8s %10s %8s %8s\n", "sheet", "label", "draw", "image data", "wrap", "repeats");
    for (size_t layer = 0; layer < sheets.size(); ++layer) {
        std::printf("%-6zu %8.4f %8.4f %10.4f %8.4f %8d\n", layer, med(layer, label), med(layer, draw), med(layer, image_data),
                    med(layer, wrap), rows_given_as_repeats(sheets[layer].dc.pixels()));
    }
    std::printf("\nwithin the image data. render: reading every row once; deflate: the compressor on the captured\n"
                "rows, copying them in (copy: that copying alone, which the row filter does as it writes); filters:\n"
                "image data less rendering and deflate without the copying; F: zlib level 6 on the same rows\n");
    std::printf("%-6s %8s %8s %8s %8s %8s %10s %10s %10s %7s\n", "sheet", "render", "filters", "deflate", "copy", "F",
                "deflate/F", "bytes", "zlib-6", "size");
    for (size_t layer = 0; layer < sheets.size(); ++layer) {
        const double o = med(layer, deflate), c = med(layer, copy), z = med(layer, zlib), r = med(layer, render_rows);
        std::printf("%-6zu %8.4f %8.4f %8.4f %8.4f %8.4f %10.4f %10zu %10zu %7.4f\n", layer, r, med(layer, image_data) - r - (o - c),
                    o, c, z, o / z, own_size[layer], zlib_size[layer], double(own_size[layer]) / double(zlib_size[layer]));
        if (own_size[layer] != f.sheets[layer].image_data.size()) {
            std::fprintf(stderr, "sheet-bench: the compressor made %zu bytes here, %zu for the sheet\n", own_size[layer],
                         f.sheets[layer].image_data.size());
            std::exit(1);
        }
    }
    std::vector<double> own_over_f, uncopied_over_f;
    for (int i = 0; i < runs; ++i) {
        double own = 0, copied = 0, fs = 0;
        for (size_t layer = 0; layer < sheets.size(); ++layer) {
            own += results[layer * stage_count + deflate][size_t(i)].wall;
            copied += results[layer * stage_count + copy][size_t(i)].wall;
            fs += results[layer * stage_count + zlib][size_t(i)].wall;
        }
        own_over_f.push_back(own / fs);
        uncopied_over_f.push_back((own - copied) / fs);
    }
    print_spread("compression of the five sheets / F", own_over_f);
    print_spread("the same without the copying / F", uncopied_over_f);
    std::printf("encoder memory while encoding a sheet: %.1f KiB\n\n", double(encoder_memory(f.sheets[0])) / 1024.0);
}

}  // namespace bench
