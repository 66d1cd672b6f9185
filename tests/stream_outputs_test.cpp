// Outputs that are no regular file: special files and standard output written in place,
// never replaced, and standard descriptors closed when the run starts.
#include <sys/socket.h>
#include <sys/un.h>

#include <cstring>
#include <map>

#include "output_table.hpp"

namespace {

using namespace output_table;

// The result maps bare file names to contents, for the top level of `dir` alone.
std::map<std::string, bytes> files_in(const fs::path& dir) {
    std::map<std::string, bytes> files;
    for (const auto& e : fs::directory_iterator(dir)) {
        // is_regular_file() follows links, so a link to a regular file counts too, while FIFOs,
        // sockets, devices and directories are left out. Opening a FIFO that has no writer would
        // block here.
        if (e.is_regular_file()) files[e.path().filename().string()] = png_check::read_file(e.path());
    }
    return files;
}

// What a run with `args` writes where nothing goes wrong: the rows' reference.
std::map<std::string, bytes> clean_run(const std::vector<std::string>& args) {
    scratch dir;
    result r = dir.run({.args = args});
    // An ASSERT cannot stand in a function that returns a value, so after a failed run the map
    // still goes back with whatever was written.
    EXPECT_EQ(r.status, 0) << r.err;
    return files_in(dir.path());
}

const bytes& reference_pdf() {
    // The program runs on the first call alone, and later calls share the bytes. operator[] refers
    // into a temporary map, so the PDF is copied out; it would be empty if no such file was
    // written. Comparing other outputs with it requires that a PDF's bytes do not depend on the
    // name it is written under.
    static const bytes pdf = clean_run({"--pdf", "sheets.pdf"})["sheets.pdf"];
    return pdf;
}

bytes bytes_of(const std::string& s) { return bytes(s.begin(), s.end()); }

// symlink_status() does not follow links, so a link to a FIFO gives false, as do a missing path
// and a regular file put in the FIFO's place.
bool is_a_fifo(const fs::path& p) { return fs::is_fifo(fs::symlink_status(p)); }

// The files a run writes with a closed standard descriptor are those of a run without.
std::function<void(const finished_run&)> same_files_as_a_clean_run(const std::vector<std::string>& args) {
    // `args` is captured by value because the returned function is called after this one has
    // returned. The clean run happens inside the check, in a scratch directory of its own.
    return [args](const finished_run& f) {
        std::map<std::string, bytes> got = files_in(f.dir.path()), want = clean_run(args);
        ASSERT_EQ(got.size(), want.size());
        // got[name] yields empty bytes for a missing file, which differ from any content that is
        // not empty.
        for (const auto& [name, content] : want) EXPECT_TRUE(got[name] == content) << name << " differs";
    };
}

// A missing font must still end with status 0, since clean_run() expects that of these arguments
// too. open() hands out the lowest free descriptor, so with 2 closed an output file could become
// descriptor 2 and receive the warning among its own bytes.
const std::vector<std::string> with_missing_font = {"--svg", "--pdf", "sheets.pdf", "--font", "missing.ttf"};

class stream_outputs : public testing::TestWithParam<output_case> {};

TEST_P(stream_outputs, are_written_or_refused_as_the_case_wants) { run_row(GetParam()); }

// A Unix domain socket bound at `p`, left there once its descriptor is closed.
void make_socket(const fs::path& p) {
    // If this fails, fd is -1 and the bind below reports it as a bad descriptor.
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The strict comparison leaves room for the terminating zero that strcpy writes: where
    // sun_path has 108 bytes, 107 characters fit. The whole of `p` counts, directories included.
    ASSERT_LT(p.string().size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, p.c_str());
    EXPECT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
    close(fd);
}

// Each name becomes part of a test name through the lambda at the end, so it must be unique and
// made of letters, digits and underscores. Designated initializers must keep the order in which
// the members are declared.
INSTANTIATE_TEST_SUITE_P(
    table, stream_outputs,
    testing::Values(
        // Special files are written in place, never replaced.
        output_case{.name = "pdf_through_a_link_to_dev_null",
                    .prepare = [](const scratch& d) { fs::create_symlink("/dev/null", d / "null.pdf"); },
                    .run = {.args = {"--pdf", "null.pdf"}},
                    .check = [](const finished_run& f) {
                        // is_symlink() looks at the link itself, so a file renamed over it would
                        // fail here.
                        EXPECT_TRUE(fs::is_symlink(f.dir / "null.pdf"));
                        EXPECT_TRUE(fs::is_character_file("/dev/null"));
                        // The listing must match exactly, so a temporary file left behind fails
                        // the row too.
                        EXPECT_EQ(entries(f.dir), five_sheets_and({"null.pdf"}));
                        expect_five_valid_sheets(f.dir.path());
                    }},
        output_case{.name = "pdf_through_a_link_to_dev_full_fails_full",
                    .prepare = [](const scratch& d) { fs::create_symlink("/dev/full", d / "full.pdf"); },
                    .run = {.args = {"--pdf", "full.pdf"}},
                    .status = 1,
                    .err = {"stencil-sheets: full.pdf: No space left on device"},
                    .check = [](const finished_run& f) {
                        // /dev/full opens normally and fails each write with ENOSPC, so this row
                        // covers an error after the open. The message names the link, not its
                        // target.
                        EXPECT_TRUE(fs::is_symlink(f.dir / "full.pdf"));
                        expect_five_valid_sheets(f.dir.path());
                    }},
        output_case{.name = "pdf_into_a_fifo_reaches_its_reader",
                    .run = {.args = {"--pdf", "pipe.pdf"}},
                    .fifo_read = "pipe.pdf",
                    .check = [](const finished_run& f) {
                        EXPECT_TRUE(is_a_fifo(f.dir / "pipe.pdf"));
                        // Had the FIFO been replaced by a file, its reader would not have received
                        // these bytes. Comparing inside EXPECT_TRUE keeps a failure message to the
                        // size instead of a dump of the PDF.
                        EXPECT_TRUE(f.fifo == reference_pdf()) << f.fifo.size() << " bytes read";
                    }},
        output_case{.name = "sheet_into_a_fifo_reaches_its_reader",
                    .fifo_read = "out-0002.png",
                    .check = [](const finished_run& f) {
                        EXPECT_TRUE(is_a_fifo(f.dir / sheet(2)));
                        EXPECT_TRUE(f.fifo == clean_run({})[sheet(2)]) << f.fifo.size() << " bytes read";
                    }},
        output_case{.name = "pdf_into_a_fifo_nobody_reads_fails_at_once",
                    .prepare = [](const scratch& d) { ASSERT_EQ(mkfifo((d / "pipe.pdf").c_str(), 0644), 0); },
                    .run = {.args = {"--pdf", "pipe.pdf"}},
                    .status = 1,
                    .err = {"stencil-sheets: pipe.pdf: No such device or address"},
                    .check = [](const finished_run& f) {
                        // The expected text is that of ENXIO, which a non-blocking open for
                        // writing gives on a FIFO without a reader. A blocking open would wait for
                        // a reader and hang the row.
                        EXPECT_TRUE(is_a_fifo(f.dir / "pipe.pdf"));
                        expect_five_valid_sheets(f.dir.path());
                    }},
        // A socket cannot be opened as a file: that output alone fails.
        output_case{.name = "pdf_at_a_socket_fails_alone",
                    .prepare = [](const scratch& d) { make_socket(d / "sock.pdf"); },
                    .run = {.args = {"--pdf", "sock.pdf"}},
                    .status = 1,
                    .err = {"stencil-sheets: sock.pdf: Operation not supported"},
                    .check = [](const finished_run& f) {
                        // The expected text is that of EOPNOTSUPP, whereas open() on Linux reports
                        // ENXIO for a socket.
                        EXPECT_TRUE(fs::is_socket(f.dir / "sock.pdf"));
                        expect_five_valid_sheets(f.dir.path());
                    }},
        output_case{.name = "sheet_at_a_link_to_a_socket_fails_alone",
                    .prepare = [](const scratch& d) {
                        make_socket(d / "sock");
                        // The relative target is resolved from the link's own directory, so it
                        // finds the socket beside it.
                        fs::create_symlink("sock", d / sheet(2));
                    },
                    .status = 1,
                    .err = {"stencil-sheets: out-0002.png: Operation not supported"},
                    .check = [](const finished_run& f) {
                        EXPECT_TRUE(fs::is_symlink(f.dir / sheet(2)));
                        EXPECT_TRUE(fs::is_socket(f.dir / "sock"));
                        // Layer 2 is left out because its path leads to the socket.
                        for (int layer : {0, 1, 3, 4}) expect_valid_sheet(f.dir / sheet(layer));
                    }},
        output_case{.name = "pdf_dash_is_standard_output",
                    .run = {.stdout_read = true, .args = {"--pdf", "-"}},
                    .check = [](const finished_run& f) {
                        // Standard output must hold the PDF and nothing else: one line of text
                        // mixed in would break the equality.
                        EXPECT_TRUE(bytes_of(f.r.out) == reference_pdf()) << f.r.out.size() << " bytes out";
                        // This also shows that no file named "-" was created.
                        EXPECT_EQ(entries(f.dir), five_sheets);
                    }},
        output_case{.name = "image_pdf_dash_is_standard_output",
                    .run = {.stdout_read = true, .args = {"--image-pdf", "-"}},
                    .check = [](const finished_run& f) {
                        bytes want = clean_run({"--image-pdf", "images.pdf"})["images.pdf"];
                        EXPECT_TRUE(bytes_of(f.r.out) == want) << f.r.out.size() << " bytes out";
                        EXPECT_EQ(entries(f.dir), five_sheets);
                    }},
        output_case{.name = "pdf_dash_is_standard_output_also_with_an_output_dir",
                    .prepare = make_d,
                    .run = {.stdout_read = true, .args = {"-o", "d", "--pdf", "-"}},
                    .check = [](const finished_run& f) {
                        EXPECT_TRUE(bytes_of(f.r.out) == reference_pdf()) << f.r.out.size() << " bytes out";
                        // The dash is not joined to the output directory, or "d" would hold a
                        // sixth entry.
                        EXPECT_EQ(names_in(f.dir / "d"), five_sheets);
                    }},
        output_case{.name = "pdf_through_a_link_to_dev_stdout",
                    .prepare = [](const scratch& d) { fs::create_symlink("/dev/stdout", d / "out.pdf"); },
                    .run = {.stdout_read = true, .args = {"--pdf", "out.pdf"}},
                    .check = [](const finished_run& f) {
                        // On Linux /dev/stdout leads to the process's own descriptor 1, so the
                        // link ends at whatever the run was given as standard output.
                        EXPECT_TRUE(fs::is_symlink(f.dir / "out.pdf"));
                        EXPECT_TRUE(bytes_of(f.r.out) == reference_pdf()) << f.r.out.size() << " bytes out";
                    }},
        output_case{.name = "pdf_through_a_link_to_dev_stdout_redirected_to_a_file",
                    .prepare = [](const scratch& d) { fs::create_symlink("/dev/stdout", d / "out.pdf"); },
                    .run = {.args = {"--pdf", "out.pdf"}},
                    .check = [](const finished_run& f) {
                        EXPECT_TRUE(fs::is_symlink(f.dir / "out.pdf"));
                        // As the row's name has it, standard output is a file here, so the type of
                        // the link's final target does not mark it as special. A PDF written
                        // elsewhere and renamed into place would be missing from f.r.out.
                        EXPECT_TRUE(bytes_of(f.r.out) == reference_pdf()) << f.r.out.size() << " bytes out";
                    }},
        // Closed standard descriptors: no file takes their place.
        output_case{.name = "closed_stderr_keeps_the_warning_out_of_the_files",
                    .run = {.closed_fds = {2}, .args = with_missing_font},
                    .check = same_files_as_a_clean_run(with_missing_font)},
        output_case{.name = "closed_stdin_stdout_and_stderr",
                    .run = {.closed_fds = {0, 1, 2}, .args = with_missing_font},
                    .check = same_files_as_a_clean_run(with_missing_font)},
        output_case{.name = "help_into_a_closed_pipe_fails",
                    .run = {.stdout_unread = true, .args = {"--help"}},
                    .status = 1,
                    .err = {"stencil-sheets: standard output: Broken pipe"},
                    .check = [](const finished_run& f) { EXPECT_TRUE(entries(f.dir).empty()); }},
        output_case{.name = "help_into_a_closed_stdout_fails",
                    .run = {.closed_fds = {1}, .args = {"--help"}},
                    .status = 1,
                    .err = {"stencil-sheets: standard output: Bad file descriptor"},
                    .check = [](const finished_run& f) { EXPECT_TRUE(entries(f.dir).empty()); }},
        output_case{.name = "pdf_dash_into_a_closed_stdout_fails",
                    .run = {.closed_fds = {1}, .args = {"--pdf", "-"}},
                    .status = 1,
                    .err = {"stencil-sheets: standard output: Bad file descriptor"},
                    .check = [](const finished_run& f) { EXPECT_EQ(entries(f.dir), five_sheets); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(run, a_closed_stderr_loses_only_the_messages) {
    scratch dir;
    // A directory in the sheet's place makes that one output fail, so the run has an error to
    // report on a stderr nobody reads.
    fs::create_directory(dir / sheet(2));
    result r = dir.run({.with_font = false, .stderr_unread = true});
    // Writing to a pipe without a reader raises SIGPIPE, which kills a process by default; status
    // 1 shows that the run reached its own end.
    EXPECT_EQ(r.status, 1);
    // The directory made above bears sheet 2's name, so the listing still shows all five.
    EXPECT_EQ(entries(dir), five_sheets);
    for (int layer : {0, 1, 3, 4}) expect_valid_sheet(dir / sheet(layer));
}

}  // namespace
