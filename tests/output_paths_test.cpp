// Where the outputs go: names that clash with each other or with the font, the output
// directory held for the run however it moves or deep it lies, and the names as given.
#include <climits>

#include "output_table.hpp"

namespace {

using namespace output_table;

// The directories of the relative path `deep` under `dir`, walked one level at a time (made
// where `make`), since the whole path is longer than one system call takes; the deepest, open.
int walk_directories(const fs::path& dir, const std::string& deep, bool make) {
    // From here each step names one directory relative to the open descriptor. The caller must
    // close the one returned.
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (size_t at = 0; at < deep.size();) {
        // For "ddd/dd" the parts end at 3 and at 6: find gives npos for the last one, which min
        // turns into the length, and at becomes 7, which ends the loop.
        size_t end = std::min(deep.find('/', at), deep.size());
        std::string part = deep.substr(at, end - at);
        // The result is not looked at: a level that already exists is simply opened, and one that
        // could not be made shows in the openat below. From then on fd is -1, each later openat
        // fails on it too, and -1 is what the caller gets.
        if (make) mkdirat(fd, part.c_str(), 0755);
        int next = openat(fd, part.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // The parent is closed only once its child is open, so that one descriptor is held between
        // steps, however deep the path.
        close(fd);
        fd = next;
        at = end + 1;
    }
    return fd;
}

// A relative path of exactly `length` bytes, of directory names of 200 bytes at most.
std::string long_relative_path(size_t length) {
    std::string p;
    while (p.size() < length) {
        if (!p.empty()) p += '/';
        // The slash counts towards the length, so each full level after the first takes 201 bytes.
        // With a PATH_MAX of 4096 and the 12 bytes of "out-0000.png", deep_dir is 4082 bytes:
        // twenty names of 200 and one of 62, with 20 slashes. Adding "/out-0000.png" makes 4095.
        p.append(std::min<size_t>(200, length - p.size()), 'd');
    }
    return p;
}

// With the output file at most PATH_MAX - 1 bytes long, a legal path.
const std::string deep_dir = long_relative_path(PATH_MAX - 1 - sheet(0).size() - 1);

// Renames the output directory d to e while the run writes its third sheet, then sends `sig`.
std::function<void(const scratch&, const child&)> rename_output_dir_mid_run(int sig) {
    // sig is captured by value because the function outlives this call: run_row calls it between
    // starting the child and waiting for it.
    return [sig](const scratch& dir, const child& c) {
        EXPECT_TRUE(eventually(c, [&] { return writing(dir / "d", sheet(2), c.pid); })) << "not caught writing";
        fs::rename(dir / "d", dir / "e");
        // Sent after the rename, so that the run has to clean up in a directory no longer found
        // under the name it was given. With 0 no signal is sent and the run goes on to its end.
        if (sig) kill(c.pid, sig);
    };
}

// Copies the real font into the scratch directory, so that a run that did overwrite its font would
// spoil only the copy. The parent is made first for the row that needs an assets directory.
void copy_font(const fs::path& to) {
    fs::create_directories(to.parent_path());
    fs::copy_file(std::string(SOURCE_DIR) + "/assets/iosevka-heavy.ttf", to);
}

// Second line of the errors found while reading the options themselves. The rows where two names
// clash expect their one line without it.
const std::string try_help = "Try 'stencil-sheets --help'.";

class output_paths : public testing::TestWithParam<output_case> {};

// run_row lists the directory after prepare and, for status 64, compares it again after the run,
// so the usage-error rows need no check of their own to show that nothing was written.
TEST_P(output_paths, are_written_or_refused_as_the_case_wants) { run_row(GetParam()); }

// Designated initialisers must follow the order of output_case's fields. What a row leaves out
// takes the default there: status 0 and an empty err, so a row that gives neither also demands a
// silent standard error.
INSTANTIATE_TEST_SUITE_P(
    table, output_paths,
    testing::Values(
        // Outputs that name each other or the font: a usage error, nothing written.
        output_case{.name = "pdf_over_a_sheet",
                    .run = {.args = {"--pdf", "out-0000.png"}},
                    .status = 64,
                    .err = {"stencil-sheets: --pdf out-0000.png and the sheet out-0000.png name one file"}},
        output_case{.name = "image_pdf_over_the_pdf",
                    .run = {.args = {"--pdf", "sheets.pdf", "--image-pdf", "sheets.pdf"}},
                    .status = 64,
                    .err = {"stencil-sheets: --image-pdf sheets.pdf and --pdf sheets.pdf name one file"}},
        output_case{.name = "pdf_over_an_svg_drawing",
                    .run = {.args = {"--pdf", "out-0002.svg", "--svg"}},
                    .status = 64,
                    .err = {"stencil-sheets: --pdf out-0002.svg and the SVG drawing out-0002.svg name one file"}},
        output_case{.name = "image_pdf_over_a_dxf",
                    .run = {.args = {"--cut", "--image-pdf", "out-0003.dxf"}},
                    .status = 64,
                    .err = {"stencil-sheets: --image-pdf out-0003.dxf and the DXF out-0003.dxf name one file"}},
        // Shell: stencil-sheets --pdf - > out-0000.png, where the sheet's rename would unlink the PDF.
        output_case{.name = "pdf_dash_onto_a_sheet_standard_output_is_open_on",
                    .prepare = [](const scratch& d) {
                        // All five sheets exist beforehand, and standard output is opened on the
                        // first. "-" and out-0000.png are then one file, though no comparison of
                        // names could tell.
                        for (int layer = 0; layer < 5; ++layer) d.write(sheet(layer), "old");
                    },
                    .run = {.stdout_path = sheet(0), .args = {"--pdf", "-"}},
                    .status = 64,
                    .err = {"stencil-sheets: --pdf - and the sheet out-0000.png name one file"}},
        output_case{.name = "pdf_over_a_sheet_through_a_linked_directory",
                    .prepare = [](const scratch& d) { fs::create_directory_symlink(".", d / "here"); },
                    .run = {.args = {"--pdf", "here/out-0001.png"}},
                    .status = 64,
                    .err = {"stencil-sheets: --pdf here/out-0001.png and the sheet out-0001.png name one file"}},
        output_case{.name = "pdf_over_a_sheet_in_the_output_dir",
                    .prepare = make_d,
                    .run = {.args = {"-o", "d", "--pdf", "./out-0003.png"}},
                    .status = 64,
                    .err = {"stencil-sheets: --pdf d/./out-0003.png and the sheet d/out-0003.png name one file"}},
        output_case{.name = "pdf_over_the_font_given",
                    .prepare = [](const scratch& d) { copy_font(d / "f.ttf"); },
                    .run = {.args = {"--font", "f.ttf", "--pdf", "f.ttf"}},
                    .status = 64,
                    .err = {"stencil-sheets: --pdf f.ttf and --font f.ttf name one file"}},
        output_case{.name = "pdf_over_the_default_font",
                    .prepare = [](const scratch& d) { copy_font(d / "assets/iosevka-heavy.ttf"); },
                    .run = {.with_font = false, .args = {"--pdf", "assets/iosevka-heavy.ttf"}},
                    .status = 64,
                    .err = {"stencil-sheets: --pdf assets/iosevka-heavy.ttf and the font assets/iosevka-heavy.ttf "
                            "name one file"}},
        output_case{.name = "pdf_over_the_font_through_a_hard_link",
                    .prepare = [](const scratch& d) {
                        copy_font(d / "f.ttf");
                        // Two names of one file with no link to follow: resolving the paths leaves
                        // them different, and only the file's identity shows the clash.
                        fs::create_hard_link(d / "f.ttf", d / "g.ttf");
                    },
                    .run = {.args = {"--font", "f.ttf", "--pdf", "g.ttf"}},
                    .status = 64,
                    .err = {"stencil-sheets: --pdf g.ttf and --font f.ttf name one file"}},
        // The output directory is held for the run.
        output_case{.name = "output_dir_renamed_mid_run_takes_every_file_along",
                    .prepare = make_d,
                    .run = {.args = {"-o", "d", "--pdf", "sheets.pdf"}, .slow_writes = true},
                    .during = rename_output_dir_mid_run(0),
                    .check = [](const finished_run& f) {
                        // A run that went back to its output directory by name could have made d
                        // again or failed; here d must be gone and the whole set, the PDF
                        // included, be in e.
                        EXPECT_FALSE(fs::exists(f.dir / "d"));
                        EXPECT_EQ(names_in(f.dir / "e"), five_sheets_and({"sheets.pdf"}));
                        expect_five_valid_sheets(f.dir / "e");
                    }},
        output_case{.name = "output_dir_renamed_then_sigterm_leaves_no_temporary_file",
                    .prepare = make_d,
                    .run = {.args = {"-o", "d", "--pdf", "sheets.pdf"}, .slow_writes = true},
                    .during = rename_output_dir_mid_run(SIGTERM),
                    .status = 128 + SIGTERM,
                    .check = [](const finished_run& f) {
                        // Caught while writing its third sheet, the run leaves the two it had
                        // finished. The list is exact, so neither the third sheet nor the PDF may
                        // be there, under its own name or a temporary one.
                        EXPECT_EQ(names_in(f.dir / "e"), (std::vector<std::string>{sheet(0), sheet(1)}));
                    }},
        output_case{.name = "output_path_one_byte_short_of_path_max",
                    .prepare = [](const scratch& d) { close(walk_directories(d.path(), deep_dir, true)); },
                    .run = {.args = {"-o", deep_dir, "--pdf", "sheets.pdf"}},
                    .check = [](const finished_run& f) {
                        // Walked without making anything, so that a missing level gives -1 and
                        // fails the next line instead of being created by the test.
                        int fd = walk_directories(f.dir.path(), deep_dir, false);
                        ASSERT_GE(fd, 0);
                        // The scratch directory's own path in front would make the whole too long
                        // for one system call. The link in /proc leads to the open directory by a
                        // short path, which works only while fd stays open.
                        fs::path deepest = "/proc/self/fd/" + std::to_string(fd);
                        EXPECT_EQ(names_in(deepest), five_sheets_and({"sheets.pdf"}));
                        expect_valid_sheet(deepest / sheet(4));
                        close(fd);
                        std::string top = deep_dir.substr(0, deep_dir.find('/'));
                        // Removed here because run_row searches the scratch directory for
                        // temporary files after this check, and would otherwise have to go down
                        // the whole deep tree.
                        EXPECT_EQ(std::system(("rm -rf " + (f.dir / top).string()).c_str()), 0);
                    }},
        // The names as given.
        output_case{.name = "empty_pdf_name",
                    .run = {.args = {"--pdf", ""}},
                    .status = 64,
                    .err = {"stencil-sheets: option '--pdf' requires a non-empty argument", try_help}},
        output_case{.name = "empty_output_dir",
                    .run = {.args = {"-o", ""}},
                    .status = 64,
                    .err = {"stencil-sheets: option '--output-dir' requires a non-empty argument", try_help}},
        output_case{.name = "unique_prefixes_and_repeated_options_the_last_wins",
                    .prepare = make_d,
                    .run = {.args = {"--pd", "x.pdf", "--pdf=y.pdf", "--sv", "--svg", "--out", "d"}},
                    .check = [](const finished_run& f) {
                        // The exact list shows each rule: x.pdf is missing because the later --pdf
                        // replaced it, asking for SVG twice gives one set of drawings, and --out
                        // was taken as --output-dir.
                        EXPECT_EQ(names_in(f.dir / "d"),
                                  five_sheets_and({"out-0000.svg", "out-0001.svg", "out-0002.svg", "out-0003.svg",
                                                   "out-0004.svg", "y.pdf"}));
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
