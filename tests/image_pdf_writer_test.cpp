// The PDF writer against an independent reading of what it wrote: the cross-reference
// table, the objects it leads to, and the image streams inflated by zlib.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>

#include "pdf/image_pdf_writer.hpp"
#include "memory_sink.hpp"
#include "pdf_check.hpp"

namespace {

using pdf_check::bytes;

using test_support::memory_sink;

// A w x h image of filtered rows (filter None) with varied bytes, compressed by zlib.
bytes zlib_image(int w, int h, unsigned seed) {
    // Each row is one filter byte and then 3 * w RGB bytes, so a 7 x 5 image is 5 * 22 = 110 bytes
    // before compression. The leading 0 is needed because the pages declare /Predictor 15, under
    // which every row names its own filter.
    bytes rows;
    for (int y = 0; y < h; ++y) {
        rows.push_back(0);
        for (int i = 0; i < 3 * w; ++i) rows.push_back(uint8_t(seed * 31 + unsigned(y * 7 + i)));
    }
    // n goes in as the worst-case size and comes back from compress2 as the real one, so the
    // buffer has to be cut to it afterwards.
    uLongf n = compressBound(uLong(rows.size()));
    bytes out(n);
    EXPECT_EQ(compress2(out.data(), &n, rows.data(), uLong(rows.size()), 6), Z_OK);
    out.resize(n);
    return out;
}

// Empty means failure: a corrupt or truncated stream, or one that inflates to more than the 1 MiB
// buffer.
bytes inflated(const bytes& z) {
    bytes out(1 << 20);
    uLongf n = uLong(out.size());
    if (uncompress(out.data(), &n, z.data(), uLong(z.size())) != Z_OK) return {};
    out.resize(n);
    return out;
}

// The pixel size is fixed at 7 x 5, so the image passed in must come from zlib_image(7, 5, ...).
// The page is 210 x 297 mm in points: 210 / 25.4 * 72 = 595.2756.
pdf::page_image a4(const bytes& image) { return {7, 5, 595.2756, 841.8898, "Layer 0", image}; }

// The 2 given to the writer has to match the number of add_page calls before finish. The second
// page differs from the first in pixel size and page size, so values mixed up between pages show.
bytes two_pages(const bytes& first, const bytes& second) {
    memory_sink sink;
    pdf::image_pdf_writer w(sink, 2, "Stencil sheets (test)", "stencil-sheets 9.9");
    w.add_page(a4(first));
    w.add_page({4, 9, 100, 50.5, "Layer 1", second});
    EXPECT_EQ(w.finish().message(), "");
    return sink.data;
}

TEST(image_pdf_writer, pages_carry_their_image_streams_byte_for_byte) {
    bytes first = zlib_image(7, 5, 1), second = zlib_image(4, 9, 2);
    bytes file = two_pages(first, second);
    std::string error;
    pdf_check::document doc = pdf_check::read(file, error);
    ASSERT_EQ(error, "");
    int root = pdf_check::referenced(pdf_check::value_of(doc.trailer, "Root"));
    const std::string& catalogue = doc.objects[root].body;
    EXPECT_EQ(pdf_check::value_of(catalogue, "Type"), "/Catalog");
    EXPECT_EQ(pdf_check::value_of(catalogue, "ViewerPreferences"), "<< /PrintScaling /None >>");
    EXPECT_EQ(pdf_check::value_of(catalogue, "PageLabels"), "<< /Nums [0 << /P (Layer 0) >> 1 << /P (Layer 1) >>] >>");
    const std::string& info = doc.objects[pdf_check::referenced(pdf_check::value_of(doc.trailer, "Info"))].body;
    // The parentheses of the title must come out escaped, as they delimit strings in PDF.
    EXPECT_EQ(pdf_check::value_of(info, "Title"), "(Stencil sheets \\(test\\))");
    EXPECT_EQ(pdf_check::value_of(info, "Producer"), "(stencil-sheets 9.9)");
    const std::string& pages = doc.objects[pdf_check::referenced(pdf_check::value_of(catalogue, "Pages"))].body;
    EXPECT_EQ(pdf_check::value_of(pages, "Count"), "2");

    struct expected {
        std::string media_box, width, height;
        const bytes& stream;
    } want[2] = {{"[0 0 595.2756 841.8898]", "7", "5", first}, {"[0 0 100.0000 50.5000]", "4", "9", second}};
    std::string kids = pdf_check::value_of(pages, "Kids");
    // Kids is read by hand: 1 skips the bracket, atoi stops at the space after the object number,
    // and + 5 passes " 0 R" and the separator. In "[5 0 R 8 0 R]" the first find gives 2, so at
    // becomes 7, where the 8 stands.
    size_t at = 1;
    for (const expected& w : want) {
        int page = std::atoi(kids.c_str() + at);
        at = kids.find(" 0 R", at) + 5;
        const std::string& body = doc.objects[page].body;
        EXPECT_EQ(pdf_check::value_of(body, "Type"), "/Page");
        EXPECT_EQ(pdf_check::value_of(body, "MediaBox"), w.media_box);
        std::string resources = pdf_check::value_of(body, "Resources");
        const pdf_check::object& image = doc.objects[pdf_check::referenced(pdf_check::value_of(resources, "Im0"))];
        EXPECT_EQ(pdf_check::value_of(image.body, "Subtype"), "/Image");
        EXPECT_EQ(pdf_check::value_of(image.body, "Width"), w.width);
        EXPECT_EQ(pdf_check::value_of(image.body, "Height"), w.height);
        EXPECT_EQ(pdf_check::value_of(image.body, "ColorSpace"), "/DeviceRGB");
        EXPECT_EQ(pdf_check::value_of(image.body, "Filter"), "/FlateDecode");
        EXPECT_EQ(pdf_check::value_of(image.body, "DecodeParms"),
                  "<< /Predictor 15 /Colors 3 /BitsPerComponent 8 /Columns " + w.width + " >>");
        ASSERT_TRUE(image.stream);
        EXPECT_EQ(*image.stream, w.stream);
        EXPECT_FALSE(inflated(*image.stream).empty());
        // The content stream scales the unit image square to the whole page.
        const pdf_check::object& content = doc.objects[pdf_check::referenced(pdf_check::value_of(body, "Contents"))];
        ASSERT_TRUE(content.stream);
        std::string draw(content.stream->begin(), content.stream->end());
        // Drops the five characters "[0 0 " and the closing bracket, leaving "595.2756 841.8898"
        // for the first page, whose two numbers become the horizontal and vertical scale of the cm
        // matrix.
        std::string box = w.media_box.substr(5, w.media_box.size() - 6);
        EXPECT_EQ(draw, "q " + box.substr(0, box.find(' ')) + " 0 0 " + box.substr(box.find(' ') + 1) + " 0 0 cm /Im0 Do Q");
    }
}

TEST(image_pdf_writer, passes_qpdf_check) {
    if (std::system("qpdf --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "qpdf not installed";
    bytes file = two_pages(zlib_image(7, 5, 3), zlib_image(4, 9, 4));
    // The process id keeps test processes running at once in one directory from overwriting each
    // other's file.
    std::string path = "pdf-writer-test-" + std::to_string(getpid()) + ".pdf";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), long(file.size()));
    int status = std::system(("qpdf --check " + path + " >/dev/null 2>&1").c_str());
    unlink(path.c_str());
    EXPECT_EQ(status, 0);
}

TEST(image_pdf_writer, fails_from_the_first_failed_write_on) {
    bytes image = zlib_image(7, 5, 5);
    // The limits make the sink fail at different depths of the document. The error is read from
    // finish alone, and a single refusal shows that the writer does not try the sink again after
    // the failed write.
    for (size_t fail_after : {size_t(5), size_t(300), size_t(700)}) {
        memory_sink sink;
        sink.fail_after = fail_after;
        pdf::image_pdf_writer w(sink, 1, "t", "p");
        w.add_page(a4(image));
        EXPECT_EQ(w.finish().error(), ENOSPC) << fail_after;
        EXPECT_LE(sink.data.size(), fail_after);
        EXPECT_EQ(sink.refusals, 1) << fail_after;
    }
}

// A page beyond those announced has no object numbers: it fails, writes nothing, and the
// document stays failed.
TEST(image_pdf_writer, refuses_a_page_more_than_announced) {
    memory_sink sink;
    pdf::image_pdf_writer w(sink, 1, "t", "p");
    bytes image = zlib_image(7, 5, 7);
    w.add_page(a4(image));
    // Taken after the one announced page, so the later comparisons show that neither the extra
    // page nor finish, with its closing table and trailer, adds a byte.
    size_t before = sink.data.size();
    w.add_page(a4(image));
    EXPECT_EQ(sink.data.size(), before);
    EXPECT_EQ(w.finish().error(), EINVAL);
    EXPECT_EQ(sink.data.size(), before);
}

TEST(image_pdf_writer, refuses_to_finish_with_pages_missing) {
    memory_sink sink;
    pdf::image_pdf_writer w(sink, 2, "t", "p");
    bytes image = zlib_image(7, 5, 6);
    w.add_page(a4(image));
    // No write has failed here, so the error can only come from the page count: two announced, one
    // added.
    EXPECT_EQ(w.finish().reason(), "the document is incomplete");
}

}  // namespace
