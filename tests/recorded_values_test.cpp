// The values a sheet was made for, recorded as text where the output has room: an SVG's
// <desc> and the PDF's /Subject, read back by the independent readers; none when empty.
#include <gtest/gtest.h>

#include "backends/svg_sheet.hpp"
#include "design/shapes.hpp"
#include "laid_out.hpp"
#include "memory_sink.hpp"
#include "pdf/image_pdf_writer.hpp"
#include "pdf_check.hpp"
#include "svg_check.hpp"

namespace {

// Characters the markup of each format must escape.
const std::string awkward = "pitch 3.38 mm (fitted) <a & b> \\ end";

TEST(recorded_values, an_svg_carries_them_in_a_desc_after_its_title) {
    const design::parameters p{3.38, 1.2, 0.6};
    for (const std::string& description : {design::describe(p), awkward, std::string()}) {
        std::string error;
        const test_support::laid_out_sheet sheet = test_support::laid_out(design::sheet_shapes(2, p));
        std::optional<svg_check::element> root = svg_check::parse(backends::svg_sheet(sheet.drawing(), description), error);
        ASSERT_TRUE(root) << error;
        ASSERT_GE(root->children.size(), 2u);
        EXPECT_EQ(root->children[0].name, "title");
        EXPECT_EQ(root->children[0].text, "Layer 2");
        size_t descs = 0;
        for (const svg_check::element* e : svg_check::descendants(*root)) descs += e->name == "desc";
        EXPECT_EQ(descs, description.empty() ? 0u : 1u);
        if (!description.empty()) {
            EXPECT_EQ(root->children[1].name, "desc");
            EXPECT_EQ(root->children[1].text, description);
        }
    }
}


TEST(recorded_values, a_pdf_carries_them_as_its_subject) {
    for (const std::string& subject : {awkward, std::string()}) {
        test_support::memory_sink sink;
        pdf::image_pdf_writer w(sink, 1, "Stencil sheets", "stencil-sheets 9.9", subject);
        // One black pixel: its row's filter byte and RGB, zlib-compressed.
        const uint8_t image[] = {0x78, 0x9c, 0x63, 0x60, 0x60, 0x60, 0x00, 0x00, 0x00, 0x04, 0x00, 0x01};
        w.add_page({1, 1, 10, 10, "Layer 0", image});
        ASSERT_TRUE(w.finish().ok());
        std::string error;
        pdf_check::document doc = pdf_check::read(sink.data, error);
        ASSERT_EQ(error, "");
        const std::string& info = doc.objects[pdf_check::referenced(pdf_check::value_of(doc.trailer, "Info"))].body;
        EXPECT_EQ(pdf_check::value_of(info, "Subject"), subject.empty() ? "" : "(pitch 3.38 mm \\(fitted\\) <a & b> \\\\ end)");
        EXPECT_EQ(pdf_check::value_of(info, "Producer"), "(stencil-sheets 9.9)");
    }
}

}  // namespace
