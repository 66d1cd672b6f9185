// What the run prints or writes to standard output (--help, --version, --dimensions, a PDF
// given as -) when standard output cannot take it: a pipe no process reads, a full device, a
// descriptor closed at the start. Each fails as a file would, with the one line saying why,
// standard output named as such, and exit status 1.
#include "run_harness.hpp"

namespace {

using namespace run_harness;

struct command {
    const char* name;
    std::vector<std::string> args;
    bool writes_sheets;
};

struct refusing_output {
    const char* name;
    options run;
    const char* reason;
};

void PrintTo(const command& c, std::ostream* os) { *os << c.name; }
void PrintTo(const refusing_output& o, std::ostream* os) { *os << o.name; }

const command commands[] = {
    {"help", {"--help"}, false},
    {"version", {"--version"}, false},
    {"dimensions", {"--dimensions"}, false},
    {"pdf", {"--pdf", "-"}, true},
    {"image_pdf", {"--image-pdf", "-"}, true},
};

const refusing_output refusing_outputs[] = {
    {"closed_pipe", {.stdout_unread = true}, "Broken pipe"},
    {"full_device", {.stdout_path = "/dev/full"}, "No space left on device"},
    {"closed_at_the_start", {.closed_fds = {1}}, "Bad file descriptor"},
};

class standard_output : public testing::TestWithParam<std::tuple<command, refusing_output>> {};

TEST_P(standard_output, that_fails_is_named_with_the_reason_and_exits_1) {
    const auto& [c, out] = GetParam();
    scratch dir;
    options o = out.run;
    o.args = c.args;
    result r = dir.run(o);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(lines_of(r.err), std::vector<std::string>{std::string("stencil-sheets: standard output: ") + out.reason});
    EXPECT_EQ(entries(dir), c.writes_sheets ? five_sheets : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(table, standard_output, testing::Combine(testing::ValuesIn(commands), testing::ValuesIn(refusing_outputs)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_into_a_" + std::get<1>(info.param).name;
                         });

}  // namespace
