// The print-ready PDF and the paper sizes, against the real executable and the tools a
// user's viewer or print queue runs: qpdf, poppler, mupdf, ghostscript and cups-filters'
// pdftopdf, each where it is installed.
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <regex>

#include "pdf_check.hpp"
#include "run_harness.hpp"
#include "scratch_dir.hpp"

namespace {

using namespace run_harness;
using test_support::installed;

struct paper_case {
    const char* name;  // as --paper takes it
    int width, height;         // the sheets' pixels at 30 px/mm
    const char* media_box;     // as the PDFs state it, in points
    const char* pdfinfo_size;  // poppler's "Page size:" line
    size_t made_for_glyphs;    // inked in the line under the label, "pitch 4 mm, ... letter"
    // The grid's strokes: its 200 squares, and off A4 those of the inch scale: its line, 33
    // ticks, 14 strokes of numerals and 5 of "in".
    size_t grid_strokes;
};

const paper_case a4{"a4", 6300, 8910, "[0 0 595.2756 841.8898]", "595.276 x 841.89 pts (A4)", 0, 200};
const paper_case letter{"letter", 6477, 8382, "[0 0 612.0000 792.0000]", "612 x 792 pts (letter)", 35, 200 + 1 + 33 + 14 + 5};

void PrintTo(const paper_case& c, std::ostream* os) { *os << c.name; }

std::string paper_name(const testing::TestParamInfo<paper_case>& i) { return i.param.name; }

using test_support::output_of;

// One run per paper with every output, shared by the tests that only read them.
const scratch& run_on(const paper_case& paper) {
    static std::map<std::string, scratch> runs;
    auto [it, fresh] = runs.try_emplace(paper.name);
    if (fresh) {
        result r = it->second.run({.args = {"--pdf", "sheets.pdf", "--image-pdf", "images.pdf", "--svg", "--paper",
                                            paper.name}});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
    }
    return it->second;
}

bytes inflated(const bytes& z) {
    z_stream s{};
    bytes out;
    if (inflateInit(&s) != Z_OK) return out;
    s.next_in = const_cast<Bytef*>(z.data());
    s.avail_in = uInt(z.size());
    int status = Z_OK;
    uint8_t buf[65536];
    while (status == Z_OK) {
        s.next_out = buf;
        s.avail_out = sizeof buf;
        status = inflate(&s, Z_NO_FLUSH);
        out.insert(out.end(), buf, buf + (sizeof buf - s.avail_out));
    }
    inflateEnd(&s);
    return status == Z_STREAM_END ? out : bytes{};
}

struct reading {
    pdf_check::document doc;
    std::string catalogue;
    std::vector<int> pages;  // object numbers, in order
};

reading read_pdf(const fs::path& file) {
    reading r;
    std::string error;
    r.doc = pdf_check::read(png_check::read_file(file), error);
    EXPECT_EQ(error, "");
    r.catalogue = r.doc.objects[pdf_check::referenced(pdf_check::value_of(r.doc.trailer, "Root"))].body;
    std::string kids = pdf_check::value_of(r.doc.objects[pdf_check::referenced(pdf_check::value_of(r.catalogue, "Pages"))].body,
                                           "Kids");
    for (size_t at = 1; at < kids.size(); at = kids.find(" 0 R", at) + 5) r.pages.push_back(std::atoi(kids.c_str() + at));
    return r;
}

// The page's content stream, inflated.
std::string content_of(reading& r, int page) {
    const pdf_check::object& content = r.doc.objects[pdf_check::referenced(pdf_check::value_of(r.doc.objects[page].body, "Contents"))];
    EXPECT_EQ(pdf_check::value_of(content.body, "Filter"), "/FlateDecode");
    bytes text = content.stream ? inflated(*content.stream) : bytes{};
    return std::string(text.begin(), text.end());
}

// How many lines of the text equal `line`.
size_t count_of(const std::vector<std::string>& lines, const std::string& line) {
    return size_t(std::count(lines.begin(), lines.end(), line));
}

class vector_pdf : public testing::TestWithParam<paper_case> {};

TEST_P(vector_pdf, is_five_labelled_pages_of_paths_on_named_layers) {
    const paper_case& paper = GetParam();
    const scratch& dir = run_on(paper);
    reading r = read_pdf(dir / "sheets.pdf");
    EXPECT_EQ(png_check::read_file(dir / "sheets.pdf")[7], '7') << "PDF 1.7";
    EXPECT_EQ(pdf_check::value_of(r.catalogue, "ViewerPreferences"), "<< /PrintScaling /None >>");
    EXPECT_EQ(pdf_check::value_of(r.catalogue, "PageLabels"),
              "<< /Nums [0 << /P (Layer 0) >> 1 << /P (Layer 1) >> 2 << /P (Layer 2) >> 3 << /P (Layer 3) >> 4 << /P "
              "(Layer 4) >>] >>");
    const std::string& info = r.doc.objects[pdf_check::referenced(pdf_check::value_of(r.doc.trailer, "Info"))].body;
    EXPECT_EQ(pdf_check::value_of(info, "Title"), "(Stencil sheets)");
    EXPECT_EQ(pdf_check::value_of(info, "Producer"), std::string("(stencil-sheets ") + STENCIL_VERSION + ")");
    EXPECT_NE(pdf_check::value_of(info, "Subject").find(std::string("paper ") + paper.name), std::string::npos);
    EXPECT_EQ(pdf_check::value_of(info, "CreationDate"), "");
    EXPECT_TRUE(std::regex_match(pdf_check::value_of(r.doc.trailer, "ID"), std::regex("\\[<([0-9A-F]{32})> <\\1>\\]")))
        << r.doc.trailer;

    // The layers: every group named, listed and on.
    const std::string oc = pdf_check::value_of(r.catalogue, "OCProperties");
    const std::string groups = pdf_check::value_of(oc, "OCGs");
    std::vector<std::string> names;
    for (size_t at = 1; at < groups.size(); at = groups.find(" 0 R", at) + 5) {
        int g = std::atoi(groups.c_str() + at);
        EXPECT_EQ(pdf_check::value_of(r.doc.objects[g].body, "Type"), "/OCG");
        names.push_back(pdf_check::value_of(r.doc.objects[g].body, "Name"));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"(Outline)", "(Stitching holes)", "(Guide lines)", "(Divider)", "(Label)",
                                               "(Reference grid)"}));
    const std::string d = pdf_check::value_of(oc, "D");
    EXPECT_EQ(pdf_check::value_of(d, "ON"), groups);
    EXPECT_EQ(pdf_check::value_of(d, "OFF"), "");

    ASSERT_EQ(r.pages.size(), 5u);
    // Outline, holes, guides, divider, label, grid: the shapes each layer has.
    const int holes[] = {76, 108, 108, 108, 108}, guides[] = {3, 7, 7, 7, 7}, divider[] = {0, 0, 7, 7, 7};
    for (int layer = 0; layer < 5; ++layer) {
        SCOPED_TRACE("layer " + std::to_string(layer));
        const std::string& page = r.doc.objects[r.pages[size_t(layer)]].body;
        EXPECT_EQ(pdf_check::value_of(page, "MediaBox"), paper.media_box);
        EXPECT_EQ(pdf_check::value_of(page, "TrimBox"), paper.media_box);
        const std::string properties =
            pdf_check::value_of(r.doc.objects[pdf_check::referenced(pdf_check::value_of(page, "Resources"))].body, "Properties");
        const std::vector<std::string> content = lines_of(content_of(r, r.pages[size_t(layer)]));
        ASSERT_FALSE(content.empty());
        // One transformation, first: millimetres from the top-left corner, y down.
        const std::string box = paper.media_box, height = box.substr(box.rfind(' ') + 1, box.size() - box.rfind(' ') - 2);
        EXPECT_EQ(content[0], "2.8346456693 0 0 -2.8346456693 0 " + height + " cm");
        EXPECT_EQ(std::count_if(content.begin(), content.end(), [](const std::string& l) { return l.ends_with(" cm"); }), 1);
        EXPECT_EQ(count_of(content, "0.25 w 1 J 1 j 0 G 0 g"), 1u);
        // Every marked run of shapes: its group, and the paths painted in it; nothing else.
        std::map<std::string, std::pair<size_t, size_t>> painted;  // group name: strokes, fills
        const std::regex path_operator("(-?[0-9.]+ ){2}[ml]|(-?[0-9.]+ ){6}c|h");
        std::string group;
        size_t outside = 0, other = 0;
        for (size_t i = 2; i < content.size(); ++i) {
            const std::string& l = content[i];
            if (l.starts_with("/OC /oc") && l.ends_with(" BDC") && group.empty()) {
                std::string tag = l.substr(5, l.size() - 9);
                group = pdf_check::value_of(r.doc.objects[pdf_check::referenced(pdf_check::value_of(properties, tag))].body, "Name");
            } else if (l == "EMC") {
                group.clear();
            } else if (group.empty()) {
                ++outside;
            } else if (l == "S" || l == "f") {
                ++(l == "S" ? painted[group].first : painted[group].second);
            } else if (!std::regex_match(l, path_operator)) {
                ++other;
            }
        }
        EXPECT_EQ(outside, 0u) << "drawn outside every layer";
        EXPECT_EQ(other, 0u) << "operators other than paths";
        EXPECT_EQ(painted["(Outline)"], std::make_pair(size_t(1), size_t(0)));
        EXPECT_EQ(painted["(Stitching holes)"], std::make_pair(size_t(holes[layer]), size_t(0)));
        EXPECT_EQ(painted["(Guide lines)"], std::make_pair(size_t(guides[layer]), size_t(0)));
        EXPECT_EQ(painted["(Divider)"], std::make_pair(size_t(divider[layer]), size_t(0)));
        EXPECT_EQ(painted["(Label)"], std::make_pair(size_t(0), size_t(6) + paper.made_for_glyphs))
            << "\"Layer N\": six inked glyphs, and those of the line of what it was made for";
        EXPECT_EQ(painted["(Reference grid)"], std::make_pair(paper.grid_strokes, size_t(0)));
    }
}

TEST_P(vector_pdf, passes_qpdf_and_poppler_with_no_font_nor_image_and_is_small) {
    if (!installed("qpdf") || !installed("pdfinfo") || !installed("pdffonts") || !installed("pdfimages")) {
        GTEST_SKIP() << "qpdf or poppler-utils not installed";
    }
    const paper_case& paper = GetParam();
    const std::string pdf = (run_on(paper) / "sheets.pdf").string();
    EXPECT_EQ(std::system(("qpdf --check " + pdf + " >/dev/null 2>&1").c_str()), 0);
    const std::string info = output_of("pdfinfo " + pdf + " 2>&1");
    EXPECT_NE(info.find("Pages:           5\n"), std::string::npos) << info;
    EXPECT_NE(info.find(std::string("Page size:       ") + paper.pdfinfo_size + "\n"), std::string::npos) << info;
    EXPECT_NE(info.find("PDF version:     1.7\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Title:           Stencil sheets\n"), std::string::npos) << info;
    // Only the table's two heading lines: no font, no image.
    EXPECT_EQ(lines_of(output_of("pdffonts " + pdf + " 2>&1")).size(), 2u);
    EXPECT_EQ(lines_of(output_of("pdfimages -list " + pdf + " 2>&1")).size(), 2u);
    EXPECT_LT(fs::file_size(pdf), (paper.made_for_glyphs ? 200u : 100u) * 1024);
}

// mupdf's rendering at 30 px/mm (762 dpi) against each PNG sheet: ink (grey < 128) told
// apart on at most 0.5 % of the sheet's inked pixels outside the label and 2 % inside it.
TEST_P(vector_pdf, renders_in_mupdf_as_the_sheets) {
    if (!installed("mutool")) GTEST_SKIP() << "mutool not installed (Debian: mupdf-tools)";
    const paper_case& paper = GetParam();
    const scratch& dir = run_on(paper);
    test_support::scratch_dir out;
    const std::string command = "mutool draw -q -r 762 -c gray -o " + (out / "page-%d.pgm").string() + " " +
                                (dir / "sheets.pdf").string() + " 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::string header = "P5\n" + std::to_string(paper.width) + " " + std::to_string(paper.height) + "\n255\n";
    for (int layer = 0; layer < 5; ++layer) {
        SCOPED_TRACE("layer " + std::to_string(layer));
        const bytes pgm = png_check::read_file(out / ("page-" + std::to_string(layer + 1) + ".pgm"));
        ASSERT_EQ(std::string(pgm.begin(), pgm.begin() + long(std::min(pgm.size(), header.size()))), header);
        ASSERT_EQ(pgm.size(), header.size() + size_t(paper.width) * size_t(paper.height));
        const png_check::image png = png_check::decode(png_check::read_file(dir / sheet(layer)));
        ASSERT_EQ(png.width, paper.width);
        long ink[2] = {}, told_apart[2] = {};  // outside, inside the label
        for (int y = 0; y < paper.height; ++y) {
            for (int x = 0; x < paper.width; ++x) {
                const size_t i = size_t(y) * size_t(paper.width) + size_t(x);
                bool in_label = x >= 290 && x < 1200 && y >= 2500 && y < 2800;
                bool sheet_ink = png.rgb[3 * i] < 128, page_ink = pgm[header.size() + i] < 128;
                ink[in_label] += sheet_ink;
                told_apart[in_label] += sheet_ink != page_ink;
            }
        }
        EXPECT_GT(ink[0], 400000);
        EXPECT_GT(ink[1], 40000);
        EXPECT_LE(double(told_apart[0]) / double(ink[0]), 0.005) << told_apart[0] << " of " << ink[0];
        EXPECT_LE(double(told_apart[1]) / double(ink[1]), 0.02) << told_apart[1] << " of " << ink[1];
    }
}

// Ghostscript inks every pixel a path touches, so its pixels are not compared; its bounding
// box of the drawing is, against the sheet's (every pixel not white), within 2 px.
TEST_P(vector_pdf, renders_in_ghostscript_silently_over_the_sheets_extent) {
    if (!installed("gs")) GTEST_SKIP() << "ghostscript not installed";
    const paper_case& paper = GetParam();
    const scratch& dir = run_on(paper);
    const std::string boxes = output_of("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=bbox " + (dir / "sheets.pdf").string() + " 2>&1");
    std::vector<std::string> lines = lines_of(boxes);
    ASSERT_EQ(lines.size(), 10u) << "two bounding box lines a page and no message:\n" << boxes;
    const double px_per_pt = 30 * 25.4 / 72, page_height_pt = paper.height / px_per_pt;
    for (int layer = 0; layer < 5; ++layer) {
        SCOPED_TRACE("layer " + std::to_string(layer));
        double x0, y0, x1, y1;
        ASSERT_EQ(std::sscanf(lines[size_t(2 * layer + 1)].c_str(), "%%%%HiResBoundingBox: %lf %lf %lf %lf", &x0, &y0, &x1, &y1), 4)
            << lines[size_t(2 * layer + 1)];
        const png_check::image png = png_check::decode(png_check::read_file(dir / sheet(layer)));
        int left = png.width, top = png.height, right = 0, bottom = 0;  // the inked pixels' edges
        for (int y = 0; y < png.height; ++y) {
            for (int x = 0; x < png.width; ++x) {
                if (png.rgb[3 * (size_t(y) * size_t(png.width) + size_t(x))] == 255) continue;
                left = std::min(left, x), right = std::max(right, x + 1);
                top = std::min(top, y), bottom = std::max(bottom, y + 1);
            }
        }
        EXPECT_NEAR(x0 * px_per_pt, left, 2);
        EXPECT_NEAR(x1 * px_per_pt, right, 2);
        EXPECT_NEAR((page_height_pt - y1) * px_per_pt, top, 2);
        EXPECT_NEAR((page_height_pt - y0) * px_per_pt, bottom, 2);
    }
}

INSTANTIATE_TEST_SUITE_P(papers, vector_pdf, testing::Values(a4, letter), paper_name);

// The same run writes the same bytes; a PDF that cannot be written fails alone, and a file
// size limit leaves the old one in place.
TEST(vector_pdf_file, is_the_same_bytes_again_and_fails_on_its_own) {
    scratch dir;
    ASSERT_EQ(dir.run({.args = {"--pdf", "sheets.pdf"}}).status, 0);
    EXPECT_TRUE(png_check::read_file(dir / "sheets.pdf") == png_check::read_file(run_on(a4) / "sheets.pdf"));

    scratch taken;
    fs::create_directory(taken / "sheets.pdf");
    result r = taken.run({.args = {"--pdf", "sheets.pdf"}});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "stencil-sheets: sheets.pdf: Is a directory\n");
    for (int layer = 0; layer < 5; ++layer) expect_valid_sheet(taken / sheet(layer));

    // The sheets go elsewhere and fail first; the PDF fails at the limit too.
    scratch full;
    full.write("sheets.pdf", "old pdf");
    fs::create_directory(full / "elsewhere");
    r = full.run({.file_size = 20 * 1024, .args = {"-o", "elsewhere", "--pdf", (full / "sheets.pdf").string()}});
    EXPECT_EQ(r.status, 1);
    auto lines = lines_of(r.err);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "stencil-sheets: " + (full / "sheets.pdf").string() + ": File too large");
    EXPECT_EQ(png_check::read_file(full / "sheets.pdf"), (bytes{'o', 'l', 'd', ' ', 'p', 'd', 'f'}));
}

// The paper sizes every output; the drawing keeps its millimetres from the top-left corner,
// so a Letter sheet is the A4 sheet's pixels where both pages are, and white paper beyond,
// but for the line under its label that says it is made for Letter paper and the inch scale
// under the grid.
TEST(paper, letter_sizes_every_output_and_moves_no_pixel) {
    const scratch &on_letter = run_on(letter), &on_a4 = run_on(a4);
    for (int layer = 0; layer < 5; ++layer) {
        SCOPED_TRACE("layer " + std::to_string(layer));
        const png_check::image l = png_check::decode(png_check::read_file(on_letter / sheet(layer)));
        const png_check::image a = png_check::decode(png_check::read_file(on_a4 / sheet(layer)));
        ASSERT_EQ(l.width, letter.width);
        ASSERT_EQ(l.height, letter.height);
        ASSERT_EQ(a.width, a4.width);
        // The line's room: from a made-for em (2.5 mm) above its baseline, 17 mm below the
        // outline, to the grid's stroke.
        const double outline_bottom = 80.98;
        const int line_top = int((outline_bottom + 14.5) * 30), line_bottom = int((outline_bottom + 28) * 30);
        // The inch scale's strokes, 3 mm under the grid's 8 mm, 4 mm deep and 105.5 mm long,
        // and a pixel of their edges round them.
        const int scale_top = int((outline_bottom + 39 - 0.125) * 30) - 1, scale_bottom = int((outline_bottom + 43 + 0.125) * 30) + 1;
        const int scale_right = int((10 + 105.5 + 0.125) * 30) + 1;
        long moved = 0, inked_beyond = 0, made_for = 0, inch_scale = 0;
        for (int y = 0; y < l.height; ++y) {
            for (int x = 0; x < l.width; ++x) {
                const uint8_t* p = &l.rgb[3 * (size_t(y) * size_t(l.width) + size_t(x))];
                if (x < a.width && y < a.height) {
                    const bool same = std::equal(p, p + 3, &a.rgb[3 * (size_t(y) * size_t(a.width) + size_t(x))]);
                    const bool scale = y >= scale_top && y <= scale_bottom && x <= scale_right;
                    (y >= line_top && y < line_bottom && x < 3300 ? made_for : scale ? inch_scale : moved) += !same;
                } else {
                    inked_beyond += p[0] != 255 || p[1] != 255 || p[2] != 255;
                }
            }
        }
        EXPECT_EQ(moved, 0);
        EXPECT_EQ(inked_beyond, 0);
        EXPECT_GT(made_for, 2000) << "the line under the label";
        EXPECT_GT(inch_scale, 30000) << "the inch scale";
        const bytes svg = png_check::read_file(on_letter / ("out-000" + std::to_string(layer) + ".svg"));
        EXPECT_NE(std::string(svg.begin(), svg.end()).find("width=\"215.9mm\" height=\"279.4mm\" viewBox=\"0 0 215.9 279.4\""),
                  std::string::npos);
    }
    reading images = read_pdf(on_letter / "images.pdf");
    ASSERT_EQ(images.pages.size(), 5u);
    for (int page : images.pages) {
        const std::string& body = images.doc.objects[page].body;
        EXPECT_EQ(pdf_check::value_of(body, "MediaBox"), letter.media_box);
        const std::string& image =
            images.doc.objects[pdf_check::referenced(pdf_check::value_of(pdf_check::value_of(body, "Resources"), "Im0"))].body;
        EXPECT_EQ(pdf_check::value_of(image, "Width"), "6477");
        EXPECT_EQ(pdf_check::value_of(image, "Height"), "8382");
    }
    if (installed("pdfinfo")) {
        const std::string info = output_of("pdfinfo " + (on_letter / "images.pdf").string());
        EXPECT_NE(info.find(std::string("Page size:       ") + letter.pdfinfo_size + "\n"), std::string::npos) << info;
    }
}

}  // namespace

namespace {

// cups-filters' spooler turns the document into the pages a print queue sends: on a queue of
// the PDF's own paper, by default or with the options the README gives, it must neither scale
// nor move the drawing (a translation below a point centres a page that its PPD rounds to
// whole points), and its pages must be the paper's.
struct queue_case {
    const char* name;
    paper_case paper;
    const char* options;  // the job's options, as lp -o passes them
    double width_pt, height_pt;
};

void PrintTo(const queue_case& c, std::ostream* os) { *os << c.name; }

class print_queue : public testing::TestWithParam<queue_case> {};

const char* const pdftopdf = "/usr/lib/cups/filter/pdftopdf";
const char* const ppd = "/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd";

// The numbers before each occurrence of `op` (an operator, or a key followed by an array).
std::vector<std::vector<double>> operands(const std::string& text, const std::string& op, size_t count, bool before) {
    std::vector<std::vector<double>> found;
    for (size_t at = text.find(op); at != std::string::npos; at = text.find(op, at + 1)) {
        std::vector<double> v(count);
        size_t from = at + op.size();
        if (before) {
            from = at;
            for (size_t i = 0; i < count && from != std::string::npos; ++i) from = text.rfind(' ', from - 1);
            from = from == std::string::npos ? 0 : from;
        }
        std::istringstream in(text.substr(from, 200));
        for (double& x : v) in >> x;
        if (in) found.push_back(v);
    }
    return found;
}

TEST_P(print_queue, spools_the_pages_unscaled_on_their_paper) {
    if (!fs::exists(pdftopdf) || !fs::exists(ppd) || !installed("qpdf")) {
        GTEST_SKIP() << "cups-filters' pdftopdf, its PPDs or qpdf not installed (Debian: cups-filters "
                        "cups-filters-core-drivers qpdf)";
    }
    const queue_case& c = GetParam();
    const scratch& dir = run_on(c.paper);
    test_support::scratch_dir out;
    const std::string spooled = (out / "spooled.pdf").string(), plain = (out / "plain.pdf").string();
    const std::string command = std::string("PPD=") + ppd + " " + pdftopdf + " 1 user sheets 1 '" + c.options + "' " +
                                (dir / "sheets.pdf").string() + " > " + spooled + " 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    // Uncompressed, without object streams, whitespace as single spaces.
    ASSERT_EQ(std::system(("qpdf --qdf --object-streams=disable " + spooled + " " + plain).c_str()), 0);
    const bytes file = png_check::read_file(plain);
    std::string text;
    for (uint8_t b : file) {
        bool space = b == ' ' || b == '\n' || b == '\r' || b == '\t';
        if (!space || (!text.empty() && text.back() != ' ')) text += space ? ' ' : char(b);
    }
    const auto boxes = operands(text, "/MediaBox [", 4, false);
    ASSERT_EQ(boxes.size(), 5u);
    for (const auto& b : boxes) {
        EXPECT_EQ(b[0], 0);
        EXPECT_EQ(b[1], 0);
        EXPECT_NEAR(b[2], c.width_pt, 1);
        EXPECT_NEAR(b[3], c.height_pt, 1);
    }
    int drawings = 0;
    auto expect_unscaled = [&](const std::vector<double>& m) {
        if (std::abs(m[0] - 72 / 25.4) < 1e-6) return void(++drawings);  // the sheet's own, untouched
        EXPECT_EQ(m[0], 1);
        EXPECT_EQ(m[1], 0);
        EXPECT_EQ(m[2], 0);
        EXPECT_EQ(m[3], 1);
        EXPECT_LT(std::abs(m[4]), 1);
        EXPECT_LT(std::abs(m[5]), 1);
    };
    for (const auto& m : operands(text, " cm ", 6, true)) expect_unscaled(m);
    for (const auto& m : operands(text, "/Matrix [", 6, false)) expect_unscaled(m);
    EXPECT_EQ(drawings, 5);
}

INSTANTIATE_TEST_SUITE_P(
    table, print_queue,
    testing::Values(queue_case{"a4_queue", a4, "PageSize=A4", 595.2756, 841.8898},
                    queue_case{"letter_queue", letter, "PageSize=Letter", 612, 792},
                    queue_case{"a4_as_the_readme_prints", a4, "media=A4 print-scaling=none", 595.2756, 841.8898},
                    queue_case{"letter_as_the_readme_prints", letter, "media=Letter print-scaling=none", 612, 792}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// An installed copy finds the font installed with it, wherever it was installed; a copy with
// no font beside it names every place it looked.
struct install_case {
    const char* name;
    std::string (*install)(const fs::path& root);  // installs under root; returns the command
    fs::path (*program)(const fs::path& root);     // where the installed program is
};

void PrintTo(const install_case& c, std::ostream* os) { *os << c.name; }

class installed_copy : public testing::TestWithParam<install_case> {};

// Runs `program` in an empty directory of `root`: its stderr, and the first sheet it wrote.
std::pair<std::string, bytes> run_in_empty_dir(const fs::path& program, const fs::path& root) {
    const fs::path work = root / "work";
    fs::create_directories(work);
    std::string err = output_of("cd " + work.string() + " && " + program.string() + " 2>&1 >/dev/null");
    return {err, fs::exists(work / sheet(0)) ? png_check::read_file(work / sheet(0)) : bytes{}};
}

TEST_P(installed_copy, labels_in_the_installed_font) {
    const install_case& c = GetParam();
    test_support::scratch_dir root;
    const std::string command = c.install(root.path()) + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const fs::path program = c.program(root.path());
    ASSERT_TRUE(fs::exists(program)) << program;
    auto [err, first_sheet] = run_in_empty_dir(program, root.path());
    EXPECT_EQ(err, "");
    EXPECT_TRUE(first_sheet == png_check::read_file(run_on(a4) / sheet(0))) << "the label is not in the installed font";
}

INSTANTIATE_TEST_SUITE_P(
    table, installed_copy,
    testing::Values(
        install_case{"prefix_given_at_install_time",
                     [](const fs::path& root) {
                         return std::string(CMAKE_COMMAND) + " --install " + BINARY_DIR + " --prefix " + (root / "p").string();
                     },
                     [](const fs::path& root) { return root / "p" / INSTALL_BINDIR / "stencil-sheets"; }},
        install_case{"staged_with_destdir",
                     [](const fs::path& root) {
                         return "DESTDIR=" + (root / "stage").string() + " " + CMAKE_COMMAND + " --install " + BINARY_DIR;
                     },
                     [](const fs::path& root) {
                         return root / "stage" / fs::path(INSTALL_PREFIX).relative_path() / INSTALL_BINDIR / "stencil-sheets";
                     }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(installed_copy, without_its_font_names_every_place_it_looked) {
    const std::string installed_font = std::string(STENCIL_DATA_DIR) + "/iosevka-heavy.ttf";
    if (fs::exists(installed_font)) GTEST_SKIP() << installed_font << " is installed";
    test_support::scratch_dir root;
    fs::create_directories(root / "bin");
    fs::copy_file(EXECUTABLE, root / "bin" / "stencil-sheets");
    fs::permissions(root / "bin" / "stencil-sheets", fs::perms::owner_all);
    auto [err, first_sheet] = run_in_empty_dir(root / "bin" / "stencil-sheets", root.path());
    EXPECT_EQ(err, "stencil-sheets: warning: assets/iosevka-heavy.ttf: No such file or directory (nor in " +
                       (root / "bin").string() + "/" + STENCIL_DATA_FROM_BIN + "/iosevka-heavy.ttf, " + installed_font +
                       "); labels use the built-in face on layers 0 to 4\n");
    EXPECT_FALSE(first_sheet.empty());
}

}  // namespace
