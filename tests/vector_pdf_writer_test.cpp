// The vector PDF writer against an independent reading of what it wrote: the objects the
// cross-reference table leads to, the content streams inflated by zlib, and its failures.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cerrno>

#include "pdf/vector_pdf_writer.hpp"
#include "memory_sink.hpp"
#include "pdf_check.hpp"

namespace {

using pdf_check::bytes;

using test_support::memory_sink;

bytes inflated(const bytes& z, size_t size) {
    bytes out(size + 1);
    uLongf n = uLong(out.size());
    if (uncompress(out.data(), &n, z.data(), uLong(z.size())) != Z_OK) return {};
    out.resize(n);
    return out;
}

// Text of `size` bytes that compresses only partly: numbers as a page has them.
std::string page_text(size_t size, unsigned seed) {
    std::string s;
    for (unsigned i = 0; s.size() < size; ++i) s += std::to_string((i * 2654435761u + seed) % 100000) + (i % 7 ? " " : " l\n");
    s.resize(size);
    return s;
}

const std::vector<std::string> groups = {"Outline", "Label (glyphs)"};
const pdf::document_info info = {"Stencil sheets", "paper a4", "stencil-sheets 9.9"};

bytes document(const std::vector<std::string>& contents, memory_sink& sink) {
    pdf::vector_pdf_writer w(sink, int(contents.size()), info, groups);
    for (size_t k = 0; k < contents.size(); ++k) w.add_page({612, 792, "Layer " + std::to_string(k), pdf::content_stream(contents[k])});
    EXPECT_EQ(w.finish().message(), "");
    return sink.data;
}

// Contents from one byte to past the encoder's 96 KiB window sizing come back whole.
TEST(vector_pdf_writer, content_streams_inflate_to_the_pages_text) {
    const std::vector<std::string> contents = {"S", page_text(5000, 1), page_text(200 * 1024, 2)};
    memory_sink sink;
    bytes file = document(contents, sink);
    std::string error;
    pdf_check::document doc = pdf_check::read(file, error);
    ASSERT_EQ(error, "");
    const std::string& catalogue = doc.objects[pdf_check::referenced(pdf_check::value_of(doc.trailer, "Root"))].body;
    const std::string kids = pdf_check::value_of(doc.objects[pdf_check::referenced(pdf_check::value_of(catalogue, "Pages"))].body, "Kids");
    size_t at = 1;
    for (const std::string& text : contents) {
        const std::string& page = doc.objects[std::atoi(kids.c_str() + at)].body;
        at = kids.find(" 0 R", at) + 5;
        EXPECT_EQ(pdf_check::value_of(page, "MediaBox"), "[0 0 612.0000 792.0000]");
        const pdf_check::object& content = doc.objects[pdf_check::referenced(pdf_check::value_of(page, "Contents"))];
        ASSERT_TRUE(content.stream);
        EXPECT_EQ(inflated(*content.stream, text.size()), bytes(text.begin(), text.end())) << text.size() << " bytes";
        const std::string properties = pdf_check::value_of(doc.objects[pdf_check::referenced(pdf_check::value_of(page, "Resources"))].body, "Properties");
        EXPECT_EQ(pdf_check::value_of(doc.objects[pdf_check::referenced(pdf_check::value_of(properties, pdf::group_tag(1).substr(1)))].body, "Name"),
                  "(Label \\(glyphs\\))");
    }
}

// The identifier follows the content: the same pages give the same bytes, other pages
// another /ID.
TEST(vector_pdf_writer, the_same_pages_give_the_same_file_and_other_pages_another_id) {
    memory_sink a, b, c;
    bytes first = document({"0 0 m 1 1 l S"}, a), again = document({"0 0 m 1 1 l S"}, b), other = document({"0 0 m 1 2 l S"}, c);
    EXPECT_EQ(first, again);
    std::string error;
    auto id = [&error](const bytes& f) { return pdf_check::value_of(pdf_check::read(f, error).trailer, "ID"); };
    EXPECT_EQ(id(first).size(), 2 + 2 * 34 + 1u);
    EXPECT_NE(id(first), id(other));
}

// A sink that fails anywhere fails the document, with its errno kept, and is offered no
// byte after it.
TEST(vector_pdf_writer, a_failed_sink_fails_the_document_and_takes_nothing_more) {
    memory_sink whole;
    const size_t size = document({page_text(3000, 3), page_text(3000, 4)}, whole).size();
    for (size_t fail_after : {size_t(0), size_t(20), size / 3, size / 2, size - 30}) {
        SCOPED_TRACE(fail_after);
        memory_sink sink;
        sink.fail_after = fail_after;
        pdf::vector_pdf_writer w(sink, 2, info, groups);
        w.add_page({612, 792, "Layer 0", pdf::content_stream(page_text(3000, 3))});
        w.add_page({612, 792, "Layer 1", pdf::content_stream(page_text(3000, 4))});
        EXPECT_EQ(w.finish().error(), ENOSPC);
        EXPECT_LE(sink.data.size(), fail_after);
        EXPECT_EQ(sink.refusals, 1);
    }
}

TEST(vector_pdf_writer, refuses_pages_beyond_or_short_of_those_announced) {
    memory_sink sink;
    pdf::vector_pdf_writer short_of(sink, 2, info, groups);
    short_of.add_page({612, 792, "Layer 0", pdf::content_stream("S")});
    EXPECT_EQ(short_of.finish().reason(), "the document is incomplete");
    memory_sink other;
    pdf::vector_pdf_writer beyond(other, 1, info, groups);
    beyond.add_page({612, 792, "Layer 0", pdf::content_stream("S")});
    const size_t before = other.data.size();
    beyond.add_page({612, 792, "Layer 1", pdf::content_stream("S")});
    EXPECT_EQ(other.data.size(), before);
    EXPECT_EQ(beyond.finish().error(), EINVAL);
}

}  // namespace
