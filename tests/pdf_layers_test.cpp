// The vector PDF's layers as a viewer's layer panel and a strict reader take them: the
// default configuration lists every group in its /Order (a panel shows only the groups
// listed there) and turns each on, and every page's marked content is balanced, each BDC
// closed by its EMC, each naming a group of the page's resources.
#include "pdf_check.hpp"
#include "run_harness.hpp"

namespace {

using namespace run_harness;

// The references of a PDF array "[1 0 R 2 0 R]", as object numbers.
std::vector<int> references_in(const std::string& array) {
    std::vector<int> objects;
    for (size_t at = array.find_first_of("0123456789"); at != std::string::npos;
         at = array.find_first_of("0123456789", array.find(" R", at))) {
        objects.push_back(pdf_check::referenced(array.substr(at)));
    }
    return objects;
}

class pdf_layers : public testing::Test {
protected:
    static void SetUpTestSuite() {
        scratch dir;
        result r = dir.run({.args = {"--pdf", "sheets.pdf"}});
        ASSERT_EQ(r.status, 0) << r.err;
        std::string error;
        doc = pdf_check::read(png_check::read_file(dir / "sheets.pdf"), error);
        ASSERT_EQ(error, "");
        catalogue = doc.objects[pdf_check::referenced(pdf_check::value_of(doc.trailer, "Root"))].body;
    }
    static const std::string& body(int object) { return doc.objects[object].body; }

    static inline pdf_check::document doc;
    static inline std::string catalogue;
};

TEST_F(pdf_layers, are_all_listed_in_the_panel_order_and_on) {
    const std::string oc = pdf_check::value_of(catalogue, "OCProperties");
    const std::vector<int> groups = references_in(pdf_check::value_of(oc, "OCGs"));
    ASSERT_EQ(groups.size(), 6u);
    for (int g : groups) EXPECT_EQ(pdf_check::value_of(body(g), "Type"), "/OCG") << g;
    const std::string d = pdf_check::value_of(oc, "D");
    EXPECT_EQ(references_in(pdf_check::value_of(d, "Order")), groups) << d;
    EXPECT_EQ(references_in(pdf_check::value_of(d, "ON")), groups) << d;
}

TEST_F(pdf_layers, mark_balanced_runs_of_each_page) {
    const std::vector<int> pages = references_in(pdf_check::value_of(body(pdf_check::referenced(pdf_check::value_of(catalogue, "Pages"))), "Kids"));
    ASSERT_EQ(pages.size(), 5u);
    for (int page : pages) {
        SCOPED_TRACE("page object " + std::to_string(page));
        const std::string properties = pdf_check::value_of(body(pdf_check::referenced(pdf_check::value_of(body(page), "Resources"))), "Properties");
        const pdf_check::object& content = doc.objects[pdf_check::referenced(pdf_check::value_of(body(page), "Contents"))];
        ASSERT_TRUE(content.stream);
        std::string error;
        const bytes text = png_check::inflate(*content.stream, error);
        ASSERT_EQ(error, "");
        int depth = 0, runs = 0;
        for (const std::string& line : lines_of(std::string(text.begin(), text.end()))) {
            if (line.ends_with(" BDC")) {
                ++depth, ++runs;
                // "/OC /ocN BDC": the tag names a group among the page's properties.
                const std::string tag = line.substr(4, line.size() - 8);
                EXPECT_EQ(line.substr(0, 4), "/OC ") << line;
                EXPECT_NE(pdf_check::value_of(properties, tag.substr(1)), "") << line;
            } else if (line == "EMC") {
                --depth;
            }
            EXPECT_GE(depth, 0) << "an EMC closes nothing";
            EXPECT_LE(depth, 1) << "a run begun inside another";
        }
        EXPECT_EQ(depth, 0) << "a run left open at the end of the content";
        EXPECT_GE(runs, 5);
    }
}

}  // namespace
