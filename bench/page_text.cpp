// The vector PDF's page text: the content streams of the five sheets on Letter paper, where
// the made-for line makes them longest, compressed as the PDF compresses them, by the
// program's deflater, and by zlib at the levels about its size, in alternating runs: each
// one's size and time against the deflater's.
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "backends/pdf_page.hpp"
#include "outputs/sheet.hpp"
#include "pdf/vector_pdf_writer.hpp"
#include "tools.hpp"

namespace bench {

namespace {

size_t zlib_size(const std::string& text, int level) {
    uLongf size = compressBound(uLong(text.size()));
    std::vector<uint8_t> out(size);
    if (compress2(out.data(), &size, reinterpret_cast<const Bytef*>(text.data()), uLong(text.size()), level) != Z_OK) {
        std::fprintf(stderr, "sheet-bench: zlib failed on the page text\n");
        std::exit(1);
    }
    return size;
}

// The pages' compressed sizes, the time taken as the wall time of the sample.
struct compression {
    sample time;
    size_t bytes = 0;
    double wall() const { return time.wall; }
};

}  // namespace

void print_page_text(int runs) {
    design::parameters letter;
    letter.paper = design::letter;
    std::vector<std::string> pages;
    size_t text_bytes = 0;
    for (int layer = 0; layer < design::layer_count; ++layer) {
        pages.push_back(backends::pdf_page_content(outputs::sheet(layer, letter, font_path).drawing()));
        text_bytes += pages.back().size();
    }
    const int levels[] = {5, 6, 7};
    std::vector<std::function<compression()>> contenders = {[&pages] {
        compression c;
        c.time = measure([&] {
            for (const std::string& text : pages) c.bytes += pdf::content_stream(text).size();
        });
        return c;
    }};
    for (int level : levels) {
        contenders.push_back([&pages, level] {
            compression c;
            c.time = measure([&] {
                for (const std::string& text : pages) c.bytes += zlib_size(text, level);
            });
            return c;
        });
    }
    const auto r = alternate(runs, contenders);
    std::printf("the vector PDF's page text, five Letter sheets (%zu bytes): the deflater %zu bytes, median %.4f s\n",
                text_bytes, r[0][0].bytes, median(values(r[0], &compression::wall)));
    for (size_t i = 1; i < r.size(); ++i) {
        std::printf("  zlib level %d: %zu bytes (%.4f of the deflater's); ", levels[i - 1], r[i][0].bytes,
                    double(r[i][0].bytes) / double(r[0][0].bytes));
        print_spread("its time / the deflater's", ratios(r[i], r[0], &compression::wall));
    }
    std::printf("\n");
}

}  // namespace bench
