// The command line against the real executable: what each form of argument prints, where
// the files land and the exit status.
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "backends/cut_svg.hpp"
#include "backends/dxf_sheet.hpp"
#include "outputs/sheet.hpp"
#include "outputs/formats.hpp"
#include "pdf_check.hpp"
#include "run_harness.hpp"
#include "scratch_dir.hpp"

namespace {

using namespace run_harness;
namespace fs = std::filesystem;

// Runs the built executable with chosen arguments, in most tests through a scratch directory's
// run(), and checks the exit status, the text on standard error and the files left behind. A table
// drives the runs that must write nothing; the other tests compare written files with a reference.
// For cut files that reference is made in this process by the same backends, and for the image PDF
// it is the PNG sheets of the same run. Expected error text is spelled out in full, so a reworded
// message has to be changed here too. The two unnamed namespaces are one within this source file,
// so the later tests use the earlier names.
const std::string try_help = "Try 'stencil-sheets --help'.";

// Arguments that write nothing: help, version and usage errors.
struct argument_case {
    const char* name;
    std::vector<std::string> args;
    // 0 for help and version, 64 for a usage error, 1 when the output directory cannot be used.
    int status;
    std::string out_prefix;          // the start of standard output
    std::vector<std::string> err;    // the lines on standard error
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure
// instead of the struct's raw bytes.
void PrintTo(const argument_case& c, std::ostream* os) { *os << c.name; }

class arguments : public testing::TestWithParam<argument_case> {};

// The value is quoted just as it was given, so an empty one is expected as --jobs ''.
std::vector<std::string> jobs_refused(const std::string& value) {
    return {"stencil-sheets: --jobs '" + value + "': not a whole number of sheets to make at once, 1 or more", try_help};
}

TEST_P(arguments, print_and_exit_without_writing) {
    const argument_case& c = GetParam();
    scratch dir;
    result r = dir.run({.args = c.args});
    EXPECT_EQ(r.status, c.status);
    // substr stops at the end of a shorter output, so a truncated text fails the comparison and
    // does not throw.
    EXPECT_EQ(r.out.substr(0, c.out_prefix.size()), c.out_prefix);
    // An empty prefix matches any output on the line above, so for the error cases this check is
    // what demands silence on standard output.
    if (c.out_prefix.empty()) EXPECT_EQ(r.out, "");
    EXPECT_EQ(lines_of(r.err), c.err);
    // Holds even for the cases that also pass --svg: a usage error has to be found before any
    // sheet is written.
    EXPECT_TRUE(entries(dir).empty());
}

// The lambda at the end turns each case's name into the test's suffix, so names must be unique and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    table, arguments,
    testing::Values(
        argument_case{"help", {"--help"}, 0, "Usage: stencil-sheets [OPTION]...\n", {}},
        argument_case{"short_help", {"-h"}, 0, "Usage: stencil-sheets [OPTION]...\n", {}},
        argument_case{"version", {"--version"}, 0, std::string("stencil-sheets ") + STENCIL_VERSION + "\n", {}},
        argument_case{"unknown_option", {"--bogus"}, 64, "", {"stencil-sheets: unrecognized option '--bogus'", try_help}},
        argument_case{"unknown_short_option", {"-x"}, 64, "", {"stencil-sheets: invalid option -- 'x'", try_help}},
        argument_case{"missing_argument", {"--font"}, 64, "",
                      {"stencil-sheets: option '--font' requires an argument", try_help}},
        argument_case{"missing_short_argument", {"--svg", "-o"}, 64, "",
                      {"stencil-sheets: option requires an argument -- 'o'", try_help}},
        argument_case{"argument_not_taken", {"--svg=yes"}, 64, "",
                      {"stencil-sheets: option '--svg' doesn't allow an argument", try_help}},
        argument_case{"cut_takes_no_argument", {"--cut=yes"}, 64, "",
                      {"stencil-sheets: option '--cut' doesn't allow an argument", try_help}},
        argument_case{"unknown_paper", {"--paper", "a6"}, 64, "",
                      {"stencil-sheets: unknown paper 'a6' (a3, a4, a5, letter, legal or tabloid)", try_help}},
        argument_case{"ambiguous_prefix", {"--p", "3"}, 64, "",
                      {"stencil-sheets: option '--p' is ambiguous; possibilities: '--pdf' '--paper' '--pitch' '--pitch-fit'",
                       try_help}},
        argument_case{"ambiguous_prefix_with_its_value", {"--pit=3"}, 64, "",
                      {"stencil-sheets: option '--pit' is ambiguous; possibilities: '--pitch' '--pitch-fit'", try_help}},
        argument_case{"empty_font", {"--font", ""}, 64, "",
                      {"stencil-sheets: option '--font' requires a non-empty argument", try_help}},
        argument_case{"empty_image_pdf", {"--image-pdf="}, 64, "",
                      {"stencil-sheets: option '--image-pdf' requires a non-empty argument", try_help}},
        argument_case{"empty_paper", {"--paper", ""}, 64, "", {"stencil-sheets: unknown paper '' (a3, a4, a5, letter, legal or tabloid)", try_help}},
        argument_case{"stray_operand", {"--svg", "sheets"}, 64, "", {"stencil-sheets: extra operand 'sheets'", try_help}},
        argument_case{"no_jobs", {"--jobs", "0"}, 64, "", jobs_refused("0")},
        argument_case{"negative_jobs", {"--jobs=-2"}, 64, "", jobs_refused("-2")},
        argument_case{"jobs_not_whole", {"--jobs", "2.5"}, 64, "", jobs_refused("2.5")},
        argument_case{"jobs_not_a_number", {"--jobs", "all"}, 64, "", jobs_refused("all")},
        argument_case{"empty_jobs", {"--jobs="}, 64, "", jobs_refused("")},
        argument_case{"output_dir_missing", {"--output-dir=nowhere"}, 1, "",
                      {"stencil-sheets: nowhere: No such file or directory"}},
        argument_case{"output_dir_not_a_directory", {"-o", "/dev/null"}, 1, "",
                      {"stencil-sheets: /dev/null: Not a directory"}},
        // A value or a path that holds a control character cannot forge a line nor reach
        // the terminal raw: each is shown as its escape.
        argument_case{"value_holding_a_newline", {"--pitch", "4\nstencil-sheets: all files written"}, 64, "",
                      {"stencil-sheets: --pitch '4\\nstencil-sheets: all files written': not a pitch of 2 to 10 mm, in "
                       "millimetres (3.38, 3.38mm) or stitches per inch (7spi)",
                       try_help}},
        argument_case{"path_holding_an_escape", {"-o", "no\x1b[2Jwhere\r"}, 1, "",
                      {"stencil-sheets: no\\x1b[2Jwhere\\r: No such file or directory"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(command_line, help_lists_every_option_and_exit_status) {
    scratch dir;
    std::string out = dir.run({.args = {"--help"}}).out;
    // Each entry is searched for as a plain substring of the help, so a new option is checked only
    // once it is added to this list.
    for (const char* text : {"--output-dir", "--font", "--svg", "--pdf", "--image-pdf", "--paper", "--center", "--cut",
                             "--kerf", "--jobs", "--help", "--version", "0 when", "1 when", "2 when", "64 for"}) {
        EXPECT_NE(out.find(text), std::string::npos) << text;
    }
}

TEST(command_line, help_on_a_full_output_fails) {
    // Every write to /dev/full fails for lack of space, so the program must notice that its help
    // text did not get out. Standard error is thrown away because only the status is checked.
    std::string cmd = std::string(EXECUTABLE) + " --help > /dev/full 2>/dev/null";
    int status = std::system(cmd.c_str());
    // std::system returns a wait status, not the exit code; a shell ended by a signal has no exit
    // code to read, so the test stops here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

TEST(command_line, output_dir_in_both_forms_takes_the_sheets_and_cut_files) {
    scratch dir;
    fs::create_directory(dir / "a");
    fs::create_directory(dir / "b");
    result r = dir.run({.args = {"--output-dir", "a", "--svg"}});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    r = dir.run({.args = {"--output-dir=b"}});
    EXPECT_EQ(r.status, 0) << r.err;
    // Only the two directories made above may be here: a sheet written to the working directory
    // instead of the named one would show up as a further entry.
    EXPECT_EQ(entries(dir), (std::vector<std::string>{"a", "b"}));
    std::vector<std::string> with_svg;
    for (int layer = 0; layer < 5; ++layer) {
        with_svg.push_back(sheet(layer));
        // The fixed three zeros give the four-digit number only while layers have one digit, as 0
        // to 4 do.
        with_svg.push_back("out-000" + std::to_string(layer) + ".svg");
        expect_valid_sheet(dir / "a" / sheet(layer));
    }
    std::sort(with_svg.begin(), with_svg.end());
    std::vector<std::string> in_a, in_b;
    for (const auto& e : fs::directory_iterator(dir / "a")) in_a.push_back(e.path().filename().string());
    for (const auto& e : fs::directory_iterator(dir / "b")) in_b.push_back(e.path().filename().string());
    // directory_iterator gives entries in no set order, so both lists are sorted before they are
    // compared with sorted names.
    std::sort(in_a.begin(), in_a.end());
    std::sort(in_b.begin(), in_b.end());
    EXPECT_EQ(in_a, with_svg);
    EXPECT_EQ(in_b, five_sheets);
}

// Reads in binary so that the comparison is byte for byte. A file that cannot be opened gives an
// empty string, not an error, and so shows up as a mismatch in the caller.
std::string file_text(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

const std::string iosevka = std::string(SOURCE_DIR) + "/assets/iosevka-heavy.ttf";
std::string cut_svg_name(int layer) { return outputs::sheet_file_name(layer, ".cut.svg"); }
std::string dxf_name(int layer) { return outputs::sheet_file_name(layer, ".dxf"); }

// Each layer's cut SVG and DXF, beside its sheet, exactly as the backends make them from the
// layer's shapes and the sheet's label face.
TEST(command_line, cut_writes_each_layers_cut_svg_and_dxf_beside_its_sheet) {
    scratch dir;
    fs::create_directory(dir / "a");
    result r = dir.run({.args = {"--cut", "-o", "a"}});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::vector<std::string> expected;
    for (int layer = 0; layer < 5; ++layer) {
        // Default parameters, to match a run given no fitting options.
        const outputs::sheet s(layer, {}, iosevka);
        // Stops with the font's own message; going on would only give byte mismatches that hide
        // the cause.
        ASSERT_TRUE(s.label().font.ok()) << s.label().font.message();
        // Three names a layer and no plain .svg among them, so the listing below also shows that
        // --cut alone does not write the SVG sheets.
        expected.insert(expected.end(), {sheet(layer), cut_svg_name(layer), dxf_name(layer)});
        EXPECT_EQ(file_text(dir / "a" / cut_svg_name(layer)), backends::cut_svg(s.drawing(), s.cut_steps()));
        EXPECT_EQ(file_text(dir / "a" / dxf_name(layer)), backends::dxf_sheet(s.drawing(), s.cut_steps(), design::describe({})));
    }
    std::sort(expected.begin(), expected.end());
    std::vector<std::string> in_a;
    for (const auto& e : fs::directory_iterator(dir / "a")) in_a.push_back(e.path().filename().string());
    std::sort(in_a.begin(), in_a.end());
    EXPECT_EQ(in_a, expected);
}

// A fitted run's cut files carry its fitted holes and, in the DXF, its values.
TEST(command_line, cut_files_follow_the_runs_fitting_options) {
    scratch dir;
    result r = dir.run({.args = {"--cut", "--pitch", "3.38", "--hole-diameter=1.2", "--thickness", "0.6"}});
    EXPECT_EQ(r.status, 0) << r.err;
    design::parameters p;
    // The same three values as on the command line; any other parameter keeps its default on both
    // sides.
    p.pitch = 3.38, p.hole_diameter = 1.2, p.thickness = 0.6;
    for (int layer = 0; layer < 5; ++layer) {
        const outputs::sheet s(layer, p, iosevka);
        EXPECT_EQ(file_text(dir / cut_svg_name(layer)), backends::cut_svg(s.drawing(), s.cut_steps()));
        const std::string dxf = file_text(dir / dxf_name(layer));
        EXPECT_EQ(dxf, backends::dxf_sheet(s.drawing(), s.cut_steps(), design::describe(p)));
        // The comparison above would still hold if describe() dropped the pitch, since both sides
        // use it. This literal text pins the value in the file.
        EXPECT_NE(dxf.find("pitch 3.38 mm"), std::string::npos);
    }
}

TEST(command_line, a_cut_file_that_cannot_be_written_fails_that_file_only) {
    scratch dir;
    // A directory already holding the file's name makes that one file impossible to write.
    fs::create_directory(dir / "out-0002.dxf");
    result r = dir.run({.args = {"--cut"}});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "stencil-sheets: out-0002.dxf: Is a directory\n");
    // Five layers with three files each. The blocking directory is one of the 15, so 14 files were
    // written and no temporary file is left.
    EXPECT_EQ(entries(dir).size(), 15u);
    for (int layer = 0; layer < 5; ++layer) {
        expect_valid_sheet(dir / sheet(layer));
        EXPECT_TRUE(fs::is_regular_file(dir / cut_svg_name(layer)));
        if (layer != 2) EXPECT_TRUE(fs::is_regular_file(dir / dxf_name(layer)));
    }
}

TEST(command_line, font_names_the_label_font_and_its_warning) {
    scratch dir;
    // The font has to be installed at this path: without it the run would still exit with 0 but
    // print a warning, and the empty standard error expected below would fail.
    result r = dir.run({.with_font = false, .args = {"--font", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // Read now because the next run writes its sheets over these. The two versions must differ,
    // which shows that the font reaches the drawn label.
    bytes dejavu_label = png_check::read_file(dir / sheet(0));
    r = dir.run({.with_font = false, .args = {"--font=missing.ttf"}});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "stencil-sheets: warning: missing.ttf: No such file or directory; labels use the built-in face on layers 0 to 4\n");
    EXPECT_NE(png_check::read_file(dir / sheet(0)), dejavu_label);
    EXPECT_EQ(entries(dir), five_sheets);
    // The tab, the delete character and the newline in the name must come out as \t, \x7f and \n,
    // which keeps the warning on one line.
    r = dir.run({.with_font = false, .args = {"--font=a\tb\x7f\n.ttf"}});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "stencil-sheets: warning: a\\tb\\x7f\\n.ttf: No such file or directory; labels use the built-in face on layers 0 to 4\n");
}

}  // namespace

namespace {

using png_check::bytes;

using test_support::installed;

using test_support::output_of;

// A sheet's zlib stream: its IDAT chunks' data, joined.
bytes image_stream(const fs::path& sheet_file) {
    std::string error;
    bytes stream;
    for (const auto& c : png_check::chunks_of(png_check::read_file(sheet_file), error)) {
        // PNG may split one zlib stream over several IDAT chunks at arbitrary points, so they are
        // joined in file order with nothing between them.
        if (c.type == "IDAT") stream.insert(stream.end(), c.data.begin(), c.data.end());
    }
    return stream;
}

TEST(image_pdf, holds_each_sheet_on_an_a4_page_as_its_own_image_stream) {
    scratch dir;
    result r = dir.run({.args = {"--image-pdf", "sheets.pdf"}});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    auto want = five_sheets;
    // Keeps the list sorted, since the sheets' names start with "out-".
    want.push_back("sheets.pdf");
    EXPECT_EQ(entries(dir), want);
    bytes file = png_check::read_file(dir / "sheets.pdf");
    std::string error;
    pdf_check::document doc = pdf_check::read(file, error);
    ASSERT_EQ(error, "");
    const std::string& catalogue = doc.objects[pdf_check::referenced(pdf_check::value_of(doc.trailer, "Root"))].body;
    // Asks the viewer to print at actual size; scaling to fit the paper would change the stencil's
    // dimensions.
    EXPECT_EQ(pdf_check::value_of(catalogue, "ViewerPreferences"), "<< /PrintScaling /None >>");
    const std::string& info = doc.objects[pdf_check::referenced(pdf_check::value_of(doc.trailer, "Info"))].body;
    EXPECT_EQ(pdf_check::value_of(info, "Producer"), std::string("(stencil-sheets ") + STENCIL_VERSION + ")");
    const std::string& pages = doc.objects[pdf_check::referenced(pdf_check::value_of(catalogue, "Pages"))].body;
    EXPECT_EQ(pdf_check::value_of(pages, "Count"), "5");
    std::string kids = pdf_check::value_of(pages, "Kids");
    // Starting at 1 skips the opening bracket of the Kids array.
    size_t png_bytes = 0, at = 1;
    for (int layer = 0; layer < 5; ++layer) {
        int page = std::atoi(kids.c_str() + at);
        // Steps over " 0 R" and the space after it to the next reference. In "[3 0 R 5 0 R]", atoi
        // at 1 reads 3, the match is at 2, and 2 + 5 = 7 is where the 5 stands. This relies on
        // generation 0 and single spaces.
        at = kids.find(" 0 R", at) + 5;
        const std::string& body = doc.objects[page].body;
        // A4 in points: 210 / 25.4 * 72 = 595.2756 and 297 / 25.4 * 72 = 841.8898.
        EXPECT_EQ(pdf_check::value_of(body, "MediaBox"), "[0 0 595.2756 841.8898]");
        const pdf_check::object& image =
            doc.objects[pdf_check::referenced(pdf_check::value_of(pdf_check::value_of(body, "Resources"), "Im0"))];
        // 6300 pixels over 210 mm is 30 a millimetre, and so is 8910 over 297 mm.
        EXPECT_EQ(pdf_check::value_of(image.body, "Width"), "6300");
        EXPECT_EQ(pdf_check::value_of(image.body, "Height"), "8910");
        // Predictor 15 tells the reader that each row starts with a PNG filter byte. With that,
        // the sheet's IDAT data can serve as the PDF's stream unchanged, as long as colours, depth
        // and columns match the PNG's.
        EXPECT_EQ(pdf_check::value_of(image.body, "DecodeParms"),
                  "<< /Predictor 15 /Colors 3 /BitsPerComponent 8 /Columns 6300 >>");
        ASSERT_TRUE(image.stream);
        EXPECT_TRUE(*image.stream == image_stream(dir / sheet(layer))) << "page " << layer;
        png_bytes += fs::file_size(dir / sheet(layer));
    }
    // Page objects, references and all else around the images may add at most 16 KiB to the size
    // of the five sheets.
    EXPECT_LE(file.size(), png_bytes + 16 * 1024);
}

// What a user's tools make of it, where they are installed.
TEST(image_pdf, passes_qpdf_and_poppler) {
    if (!installed("qpdf") || !installed("pdfinfo") || !installed("pdfimages") || !installed("pdftoppm")) {
        GTEST_SKIP() << "qpdf or poppler-utils not installed";
    }
    scratch dir;
    ASSERT_EQ(dir.run({.args = {"--image-pdf=sheets.pdf"}}).status, 0);
    std::string pdf = (dir / "sheets.pdf").string(), base = (dir / "image").string();
    EXPECT_EQ(std::system(("qpdf --check " + pdf + " >/dev/null 2>&1").c_str()), 0);
    std::string info = output_of("pdfinfo " + pdf);
    EXPECT_NE(info.find("Pages:           5\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Page size:       595.276 x 841.89 pts (A4)\n"), std::string::npos) << info;
    // The first and last pages' images as plain PPM (header "P6\n6300 8910\n255\n", then RGB
    // bytes): poppler takes seconds a page, and the test above compares every page with its sheet.
    const std::string ppm_header = "P6\n6300 8910\n255\n";
    for (int layer : {0, 4}) {
        // Pages count from 1 and layers from 0, so layer 4 is page 5.
        std::string page = std::to_string(layer + 1);
        ASSERT_EQ(std::system(("pdfimages -f " + page + " -l " + page + " " + pdf + " " + base).c_str()), 0);
        fs::path extracted = base + "-000.ppm";
        bytes got = png_check::read_file(extracted);
        png_check::image want = png_check::decode(png_check::read_file(dir / sheet(layer)));
        // The min keeps the range inside a file shorter than the header, which then fails the
        // comparison.
        ASSERT_EQ(std::string(got.begin(), got.begin() + long(std::min(got.size(), ppm_header.size()))), ppm_header);
        // With both ends given, std::equal also compares lengths, so missing or trailing pixel
        // bytes fail.
        EXPECT_TRUE(std::equal(got.begin() + long(ppm_header.size()), got.end(), want.rgb.begin(), want.rgb.end()))
            << "page " << page;
        // pdfimages numbers its output from 000 on each run, so the next page's image will have
        // this same name.
        fs::remove(extracted);
    }
    ASSERT_EQ(std::system(("pdftoppm -r 10 -f 1 -l 1 -png " + pdf + " " + base).c_str()), 0);
    // pdftoppm pads the page number to the digits of the page count; with five pages that is one
    // digit.
    png_check::image page = png_check::decode(png_check::read_file(base + "-1.png"));
    EXPECT_EQ(page.width, 83);  // 210 mm at 10 dpi
    // 297 mm at 10 dpi is 116.9 pixels, and the width above is 82.7; a partly covered pixel counts
    // as a whole one.
    EXPECT_EQ(page.height, 117);
}

// A PDF that cannot be written fails alone; a sheet that cannot be written leaves the PDF whole.
TEST(image_pdf, fails_on_its_own_and_outlives_a_failed_sheet) {
    scratch clean;
    ASSERT_EQ(clean.run({.args = {"--image-pdf", "sheets.pdf"}}).status, 0);
    // The reference for the last check, taken from a run in which nothing failed.
    bytes whole = png_check::read_file(clean / "sheets.pdf");

    scratch taken;
    fs::create_directory(taken / "sheets.pdf");
    result r = taken.run({.args = {"--image-pdf", "sheets.pdf"}});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "stencil-sheets: sheets.pdf: Is a directory\n");
    EXPECT_TRUE(fs::is_directory(taken / "sheets.pdf"));
    for (int layer = 0; layer < 5; ++layer) expect_valid_sheet(taken / sheet(layer));

    scratch sheet_taken;
    fs::create_directory(sheet_taken / sheet(2));
    r = sheet_taken.run({.args = {"--image-pdf", "sheets.pdf"}});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "stencil-sheets: out-0002.png: Is a directory\n");
    // Compares two separate runs byte for byte, so the PDF must not hold anything that varies
    // between runs, such as a creation time.
    EXPECT_TRUE(png_check::read_file(sheet_taken / "sheets.pdf") == whole);
}

TEST(image_pdf, a_full_disk_keeps_the_old_pdf) {
    scratch dir;
    dir.write("sheets.pdf", "old pdf");
    // A limit of 200 KiB on file size plays the part of the full disk, which is why the error
    // reads "File too large".
    result r = dir.run({.file_size = 200 * 1024, .args = {"--image-pdf", "sheets.pdf"}});
    EXPECT_EQ(r.status, 1);
    auto lines = lines_of(r.err);
    // One line for each of the five sheets and a last one for the PDF.
    ASSERT_EQ(lines.size(), 6u) << r.err;
    EXPECT_EQ(lines.back(), "stencil-sheets: sheets.pdf: File too large");
    EXPECT_EQ(png_check::read_file(dir / "sheets.pdf"), (bytes{'o', 'l', 'd', ' ', 'p', 'd', 'f'}));
    // Neither a partial sheet nor a temporary file may stay behind after the failures.
    EXPECT_EQ(entries(dir), std::vector<std::string>{"sheets.pdf"});
}

}  // namespace
