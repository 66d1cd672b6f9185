// The command line as the program reads it: what each argument list parses to.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "cli/design_options.hpp"
#include "cli/options.hpp"
#include "outputs/formats.hpp"

namespace {

struct parse_case {
    const char* name;
    std::vector<std::string> args;  // after the program's name
    cli::action what;
    std::string error;
    cli::options want;  // with run
};

void PrintTo(const parse_case& c, std::ostream* os) { *os << c.name; }

cli::options with(void (*set)(cli::options&)) {
    cli::options o;
    set(o);
    return o;
}

cli::parsed parse_args(std::vector<std::string> args) {
    args.insert(args.begin(), "stencil-sheets");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return cli::parse(int(args.size()), argv.data());
}

class parse : public testing::TestWithParam<parse_case> {};

// Each parse starts afresh, even after one that stopped inside a cluster of short options.
TEST_P(parse, reads_each_option_and_names_what_was_wrong) {
    const parse_case& c = GetParam();
    ASSERT_EQ(parse_args({"-xh"}).what, cli::action::usage_error);
    cli::parsed p = parse_args(c.args);
    EXPECT_EQ(p.what, c.what);
    EXPECT_EQ(p.error.message(), c.error);
    if (c.what != cli::action::run) return;
    EXPECT_EQ(p.options.font_path, c.want.font_path);
    EXPECT_EQ(p.options.font_given, c.want.font_given);
    EXPECT_EQ(p.options.output_dir, c.want.output_dir);
    EXPECT_EQ(p.options.outputs.formats, c.want.outputs.formats);
    EXPECT_EQ(p.options.design, c.want.design);
    EXPECT_EQ(p.options.jobs, c.want.jobs);
}

using cli::action;

INSTANTIATE_TEST_SUITE_P(
    table, parse,
    testing::Values(
        parse_case{"no_arguments", {}, action::run, "", {}},
        parse_case{"output_dir_short", {"-o", "prints"}, action::run, "", with([](cli::options& o) { o.output_dir = "prints"; })},
        parse_case{"output_dir_joined", {"--output-dir=prints/"}, action::run, "",
                   with([](cli::options& o) { o.output_dir = "prints/"; })},
        parse_case{"font", {"--font", "f.ttf"}, action::run, "",
                   with([](cli::options& o) { o.font_path = "f.ttf", o.font_given = true; })},
        parse_case{"pdf_and_svg", {"--svg", "--pdf=/tmp/s.pdf"}, action::run, "",
                   with([](cli::options& o) { o.outputs.choose("svg"), o.outputs.choose("pdf", "/tmp/s.pdf"); })},
        parse_case{"output_named_as_an_option", {"--pdf", "--svg"}, action::usage_error,
                   "option '--pdf' takes a file name, not the option '--svg' (write --pdf=--svg for one of that name)", {}},
        parse_case{"output_named_as_a_prefix_of_an_option", {"--image-pdf", "--cu"}, action::usage_error,
                   "option '--image-pdf' takes a file name, not the option '--cu' (write --image-pdf=--cu for one of that name)",
                   {}},
        parse_case{"directory_named_as_an_option", {"-o", "-h"}, action::usage_error,
                   "option '--output-dir' takes a directory name, not the option '-h' (write --output-dir=-h for one of that "
                   "name)",
                   {}},
        parse_case{"output_named_as_an_option_on_purpose", {"--pdf=--svg", "--font=--pdf"}, action::run, "",
                   with([](cli::options& o) { o.outputs.choose("pdf", "--svg"), o.font_path = "--pdf", o.font_given = true; })},
        parse_case{"output_named_with_a_dash", {"--pdf", "-", "-o", "-x", "--font", "--"}, action::usage_error,
                   "option '--font' takes a file name, not the option '--' (write --font=-- for one of that name)", {}},
        parse_case{"paper_in_any_case", {"--paper", "LETTER"}, action::run, "",
                   with([](cli::options& o) { o.design.paper = design::letter; })},
        parse_case{"pitch_fit", {"--pitch-fit=Exact"}, action::run, "",
                   with([](cli::options& o) { o.design.fit = design::pitch_fit::exact; })},
        parse_case{"centred_and_kerfed", {"--center", "--kerf", "0.25mm"}, action::run, "",
                   with([](cli::options& o) { o.design.centred = true, o.design.kerf = 0.25; })},
        parse_case{"unique_prefix", {"--pitch-", "spread", "--ke=0.1"}, action::run, "",
                   with([](cli::options& o) { o.design.kerf = 0.1; })},
        parse_case{"jobs", {"--jobs", "3"}, action::run, "", with([](cli::options& o) { o.jobs = 3; })},
        parse_case{"jobs_beyond_an_int", {"--j=099999999999999999999"}, action::run, "",
                   with([](cli::options& o) { o.jobs = INT_MAX; })},
        parse_case{"jobs_with_a_sign", {"--jobs", "+3"}, action::usage_error,
                   "--jobs '+3': not a whole number of sheets to make at once, 1 or more", {}},
        parse_case{"ambiguous_prefix", {"--p", "3"}, action::usage_error,
                   "option '--p' is ambiguous; possibilities: '--pdf' '--paper' '--pocket-step' '--pitch' '--pitch-fit'", {}},
        parse_case{"sizes", {"--length=7.5in", "--height", "60", "--layers", "3", "--corner-radius", "1/8in", "--band", "4.5",
                             "--pocket-step", "10mm", "--paper", "420X297"},
                   action::run, "", with([](cli::options& o) {
                       o.design.length = 190.5, o.design.height = 60, o.design.layers = 3, o.design.corner_radius = 3.175;
                       o.design.band = 4.5, o.design.pocket_step = 10, o.design.paper = design::paper_of_size({420, 297});
                   })},
        parse_case{"help", {"--svg", "-h"}, action::help, "", {}},
        parse_case{"version", {"--version"}, action::version, "", {}},
        parse_case{"unknown_short_in_a_cluster", {"-hx"}, action::usage_error, "invalid option -- 'x'", {}},
        parse_case{"missing_value", {"--pdf"}, action::usage_error, "option '--pdf' requires an argument", {}},
        parse_case{"operand", {"-o", "d", "sheets"}, action::usage_error, "extra operand 'sheets'", {}},
        parse_case{"options_after_an_operand", {"sheets", "--svg"}, action::usage_error, "extra operand 'sheets'", {}},
        // Reading stops at the operand: what follows it is not read, a wrong option included.
        parse_case{"a_wrong_option_after_an_operand", {"sheets", "--bogus"}, action::usage_error, "extra operand 'sheets'", {}},
        parse_case{"a_missing_value_after_an_operand", {"sheets", "--pdf"}, action::usage_error, "extra operand 'sheets'", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Every option of the table of formats is an option of the command line and a line of its
// help, and asks for the formats of its rows alone (a document's by the name given), besides
// the sheets.
TEST(format_options, come_from_the_table_of_formats) {
    const std::string help = cli::usage();
    for (const outputs::format& f : outputs::formats()) {
        if (!f.option) continue;
        const std::string option = std::string("--") + f.option;
        EXPECT_NE(help.find("\n      " + option + (f.suffix ? " " : " FILE ")), std::string::npos) << option;
        const cli::parsed p = parse_args(f.suffix ? std::vector<std::string>{option} : std::vector<std::string>{option, "d.pdf"});
        ASSERT_EQ(p.what, action::run) << p.error.message();
        outputs::selection want;
        for (const outputs::format& g : outputs::formats()) {
            if (g.option && std::string(g.option) == f.option) want.choose(g.name, g.suffix ? "" : "d.pdf");
        }
        EXPECT_EQ(p.options.outputs.formats, want.formats) << option;
        EXPECT_TRUE(p.options.outputs.chosen(f.name)) << option;
    }
}

// A usage error names the option it concerns, as the web page shows it beside its field.
TEST(usage_errors, name_their_option) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--pitch", "0x4"}, "pitch"}, {{"--paper=a6"}, "paper"}, {{"--pitch-fit", "x"}, "pitch-fit"},
        {{"--kerf", "1"}, "kerf"},     {{"--bogus"}, ""},        {{"extra"}, ""},
        {{"--jobs", "0"}, "jobs"},
    };
    for (const auto& [args, option] : cases) {
        const cli::parsed p = parse_args(args);
        EXPECT_EQ(p.error.kind(), io::kind::usage) << args[0];
        EXPECT_EQ(p.error.option(), option) << args[0];
    }
}

// A refusal of a value offers the way out the page shows beside its field: the range its
// message names and the value, of that option or of another, that lifts it.
TEST(usage_errors, offer_their_way_out) {
    const struct {
        std::vector<std::string> args;
        io::way_out out;
    } cases[] = {
        {{"--length", "300"}, {"23.2", "187.3086", "length", "187.3086"}},
        {{"--layers", "8"}, {"1", "6", "layers", "6"}},
        {{"--band", "2"}, {"4.4645", "22.98", "band", "4.4645"}},
        {{"--paper", "a5"}, {"", "", "paper", "letter"}},
        // One layer: a half row of L/2 - 6.6 mm holds an interval over 2.25 mm, the 2 mm rings
        // apart, and the outline with its stroke ends within 210 mm.
        {{"--length", "300", "--layers", "1"}, {"17.7001", "199.875", "length", "199.875"}},
        {{"--pitch", "2"}, {"2.2642", "10", "pitch", "2.2642"}},
        {{"--pitch-fit", "exact", "--pitch", "7spi"}, {"0.5", "1.6928", "hole-diameter", "1.6928"}},
        {{"--hole-diameter", "3"}, {"0.5", "2.7573", "hole-diameter", "2.7573"}},
        {{"--hole-diameter", "abc"}, {"0.5", "2.7573", "hole-diameter", ""}},
        {{"--thickness", "2"}, {"0", "1.4861", "thickness", "1.4861"}},
        {{"--kerf", "-1"}, {"0", "0.5", "kerf", "0"}},
        {{"--pitch", "7 spi"}, {"2", "10", "pitch", "7spi"}},
        {{"--bogus"}, {}},
    };
    for (const auto& c : cases) {
        const io::way_out got = parse_args(c.args).error.way_out();
        EXPECT_EQ(got.from, c.out.from) << c.args[0];
        EXPECT_EQ(got.to, c.out.to) << c.args[0];
        EXPECT_EQ(got.option, c.out.option) << c.args[0];
        EXPECT_EQ(got.value, c.out.value) << c.args[0];
    }
}

// Every length option takes inches, and refuses a fraction without them, naming itself.
TEST(number_reader, every_length_option_takes_inches) {
    const struct {
        const char* option;
        const char* inches;
        double mm;
    } cases[] = {
        {"length", "7in", 177.8},         {"height", "2.75in", 69.85},  {"corner-radius", "1/8in", 3.175},
        {"band", "3/16in", 4.7625},       {"pocket-step", "1/2in", 12.7}, {"pitch", "0.15in", 3.81},
        {"hole-diameter", "1/16in", 1.5875}, {"thickness", "1/32in", 0.7938}, {"kerf", "0.004in", 0.1016},
    };
    for (const auto& c : cases) {
        const cli::parsed p = parse_args({std::string("--") + c.option, c.inches, "--cut"});
        ASSERT_EQ(p.what, cli::action::run) << c.option << ": " << p.error.message();
        const design::quantity q = [&] {
            for (const cli::design_option& o : cli::design_options()) {
                if (std::string(o.name) == c.option) return o.quantity;
            }
            return design::quantity::length;
        }();
        EXPECT_EQ(design::value_of(q, p.options.design), c.mm) << c.option;
        const cli::parsed fraction = parse_args({std::string("--") + c.option, "1/4"});
        EXPECT_EQ(fraction.what, cli::action::usage_error) << c.option;
        EXPECT_EQ(fraction.error.option(), c.option);
        EXPECT_TRUE(fraction.error.message().starts_with(std::string("--") + c.option + " '1/4': ")) << fraction.error.message();
    }
}

// Each option that takes a value, as --help lists them, refuses an empty one alike.
TEST(options, refuse_an_empty_value_alike) {
    const std::string help = cli::usage();
    const std::regex valued("\n  (?:-o, |    )--([a-z-]+) [A-Z]+");
    std::vector<std::string> seen;
    for (auto m = std::sregex_iterator(help.begin(), help.end(), valued); m != std::sregex_iterator(); ++m) {
        const std::string name = m->str(1);
        seen.push_back(name);
        for (const std::vector<std::string>& args : {std::vector<std::string>{"--" + name + "="},
                                                     std::vector<std::string>{"--" + name, ""}}) {
            const cli::parsed p = parse_args(args);
            EXPECT_EQ(p.what, cli::action::usage_error) << name;
            EXPECT_EQ(p.error.message(), "option '--" + name + "' requires a non-empty argument");
            EXPECT_EQ(p.error.option(), name);
        }
    }
    // The help's lines were read: the first and last of them, a format's and a size's among them.
    for (const char* name : {"output-dir", "font", "pdf", "paper", "length", "pocket-step", "pitch-fit", "kerf"}) {
        EXPECT_NE(std::find(seen.begin(), seen.end(), name), seen.end()) << name << " not found in:\n" << help;
    }
    EXPECT_EQ(parse_args({"-o", ""}).error.message(), "option '--output-dir' requires a non-empty argument");
}

}  // namespace
