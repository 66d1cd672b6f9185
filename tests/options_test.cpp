// The command line as the program reads it: what each argument list parses to.
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "cli/options.hpp"
#include "outputs/formats.hpp"

namespace {

// One row of the table: an argument list and what parsing it must give. The message is compared in
// every row, so a row that expects a run or the help demands an empty one; want counts only with
// run and stays {} elsewhere.
struct parse_case {
    // GoogleTest makes it the end of the test's name, so it must be unique in the table and keep
    // to letters, digits and underscores.
    const char* name;
    std::vector<std::string> args;  // after the program's name
    cli::action what;
    std::string error;
    cli::options want;  // with run
};

void PrintTo(const parse_case& c, std::ostream* os) { *os << c.name; }

// Starts from the defaults, so that a row states only what its arguments change. A plain function
// pointer is enough, since a lambda that captures nothing converts to one.
cli::options with(void (*set)(cli::options&)) {
    cli::options o;
    set(o);
    return o;
}

cli::parsed parse_args(std::vector<std::string> args) {
    args.insert(args.begin(), "stencil-sheets");
    // Pointers are taken only once the program's name is in, as inserting it moves the strings.
    // For {"-o", "prints"} argc is 3 and argv holds four pointers, the last being the null that
    // argc leaves out. The strings end with this call, so nothing in the result may point into
    // them.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return cli::parse(int(args.size()), argv.data());
}

class parse : public testing::TestWithParam<parse_case> {};

// Each parse starts afresh, even after one that stopped inside a cluster of short options.
TEST_P(parse, reads_each_option_and_names_what_was_wrong) {
    const parse_case& c = GetParam();
    // x is refused with h still unread: a parser that kept its place would read that h before the
    // row's own arguments and give the help.
    ASSERT_EQ(parse_args({"-xh"}).what, cli::action::usage_error);
    cli::parsed p = parse_args(c.args);
    EXPECT_EQ(p.what, c.what);
    EXPECT_EQ(p.error.message(), c.error);
    if (c.what != cli::action::run) return;
    // Compared field by field, so an option added to cli::options goes unchecked here until it
    // gets a line of its own.
    EXPECT_EQ(p.options.font_path, c.want.font_path);
    EXPECT_EQ(p.options.font_given, c.want.font_given);
    EXPECT_EQ(p.options.output_dir, c.want.output_dir);
    EXPECT_EQ(p.options.outputs.formats, c.want.outputs.formats);
    EXPECT_EQ(p.options.design, c.want.design);
    EXPECT_EQ(p.options.jobs, c.want.jobs);
}

using cli::action;

// Some rows hold two rules at once. "--pitch-" can only be --pitch-fit, as --pitch lacks the last
// dash, and its "spread" is absent from the expected options because it is the default.
// "--j=099999999999999999999" is a prefix, a leading zero and a number too large for an int, which
// becomes INT_MAX. "-hx" is an error and not the help, so the rest of a cluster is read before h
// is acted on.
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
        parse_case{"value_that_looks_like_an_option", {"--pdf", "--svg"}, action::run, "",
                   with([](cli::options& o) { o.outputs.choose("pdf", "--svg"); })},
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
                   "option '--p' is ambiguous; possibilities: '--pdf' '--paper' '--pitch' '--pitch-fit'", {}},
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
        // The newline and indent tie the match to the start of a help line, and the space after
        // the name keeps a longer option from passing for this one.
        EXPECT_NE(help.find("\n      " + option + (f.suffix ? " " : " FILE ")), std::string::npos) << option;
        // A format with a suffix writes a file per sheet and its option stands alone; one without
        // is a single document, whose option needs a file name.
        const cli::parsed p = parse_args(f.suffix ? std::vector<std::string>{option} : std::vector<std::string>{option, "d.pdf"});
        ASSERT_EQ(p.what, action::run) << p.error.message();
        outputs::selection want;
        for (const outputs::format& g : outputs::formats()) {
            // Rows may share an option, so each row with this one is chosen, not f's alone. The
            // names are compared as strings, since == on two char pointers would compare
            // addresses.
            if (g.option && std::string(g.option) == f.option) want.choose(g.name, g.suffix ? "" : "d.pdf");
        }
        EXPECT_EQ(p.options.outputs.formats, want.formats) << option;
        // The maps above would also be equal if choose() added nothing on either side; this shows
        // that the format is really there.
        EXPECT_TRUE(p.options.outputs.chosen(f.name)) << option;
    }
}

// A usage error names the option it concerns, as the web page shows it beside its field.
TEST(usage_errors, name_their_option) {
    // An empty name stands for an error that belongs to no known option: an unknown one, or an
    // operand.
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

}  // namespace
