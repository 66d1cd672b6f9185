// The command line against the real executable: what each form of argument prints, where
// the files land and the exit status.
#include "run_harness.hpp"

namespace {

using namespace run_harness;
namespace fs = std::filesystem;

const std::string try_help = "Try 'stencil-sheets --help'.";

// Arguments that write nothing: help, version and usage errors.
struct argument_case {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string out_prefix;          // the start of standard output
    std::vector<std::string> err;    // the lines on standard error
};

void PrintTo(const argument_case& c, std::ostream* os) { *os << c.name; }

class arguments : public testing::TestWithParam<argument_case> {};

TEST_P(arguments, print_and_exit_without_writing) {
    const argument_case& c = GetParam();
    scratch dir;
    result r = dir.run({.args = c.args});
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out.substr(0, c.out_prefix.size()), c.out_prefix);
    if (c.out_prefix.empty()) EXPECT_EQ(r.out, "");
    EXPECT_EQ(lines_of(r.err), c.err);
    EXPECT_TRUE(entries(dir).empty());
}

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
        argument_case{"stray_operand", {"--svg", "sheets"}, 64, "", {"stencil-sheets: extra operand 'sheets'", try_help}},
        argument_case{"output_dir_missing", {"--output-dir=nowhere"}, 1, "",
                      {"stencil-sheets: nowhere: No such file or directory"}},
        argument_case{"output_dir_not_a_directory", {"-o", "/dev/null"}, 1, "",
                      {"stencil-sheets: /dev/null: Not a directory"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(command_line, help_lists_every_option_and_exit_status) {
    scratch dir;
    std::string out = dir.run({.args = {"--help"}}).out;
    for (const char* text : {"--output-dir", "--font", "--svg", "--help", "--version", "0 when", "1 when",
                             "2 when", "64 for"}) {
        EXPECT_NE(out.find(text), std::string::npos) << text;
    }
}

TEST(command_line, help_on_a_full_output_fails) {
    std::string cmd = std::string(EXECUTABLE) + " --help > /dev/full 2>/dev/null";
    int status = std::system(cmd.c_str());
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
    EXPECT_EQ(entries(dir), (std::vector<std::string>{"a", "b"}));
    std::vector<std::string> with_svg;
    for (int layer = 0; layer < 5; ++layer) {
        with_svg.push_back(sheet(layer));
        with_svg.push_back("out-000" + std::to_string(layer) + ".svg");
        expect_valid_sheet(dir / "a" / sheet(layer));
    }
    std::sort(with_svg.begin(), with_svg.end());
    std::vector<std::string> in_a, in_b;
    for (const auto& e : fs::directory_iterator(dir / "a")) in_a.push_back(e.path().filename().string());
    for (const auto& e : fs::directory_iterator(dir / "b")) in_b.push_back(e.path().filename().string());
    std::sort(in_a.begin(), in_a.end());
    std::sort(in_b.begin(), in_b.end());
    EXPECT_EQ(in_a, with_svg);
    EXPECT_EQ(in_b, five_sheets);
}

TEST(command_line, font_names_the_label_font_and_its_warning) {
    scratch dir;
    result r = dir.run({.with_font = false, .args = {"--font", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    bytes dejavu_label = png_check::read_file(dir / sheet(0));
    r = dir.run({.with_font = false, .args = {"--font=missing.ttf"}});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "stencil-sheets: warning: missing.ttf: No such file or directory; labels use the built-in face\n");
    EXPECT_NE(png_check::read_file(dir / sheet(0)), dejavu_label);
    EXPECT_EQ(entries(dir), five_sheets);
}

}  // namespace
