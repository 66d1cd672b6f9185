// Sheets that replace what was at their names: whole sheets of the right mode, the file a
// link led to left as it was, and each file flushed before its rename.
#include <fstream>
#include <functional>

#include "output_table.hpp"

namespace {

using namespace output_table;

// 0604 is an old mode the umask 027 would cut to 0600, so finding it unchanged shows that the
// umask is not applied to a kept mode. The new sheet gets 0666 less 027, which is 0640.
TEST(run, sheets_keep_their_permission_bits_and_new_ones_follow_the_umask) {
    scratch dir;
    dir.write(sheet(1), "old");
    // Set explicitly, because the mode of a newly written file depends on the umask of the test
    // process.
    chmod((dir / sheet(1)).c_str(), 0604);
    result r = dir.run({.umask = 027});
    EXPECT_EQ(r.status, 0) << r.err;
    struct stat st;
    ASSERT_EQ(stat((dir / sheet(1)).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
    ASSERT_EQ(stat((dir / sheet(0)).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    expect_valid_sheet(dir / sheet(1));
}

// Covers in one run a link to a file, an old sheet with special bits, a name with nothing at it
// and a link that leads nowhere. Under umask 077 a fresh sheet is 0600, which differs from the
// target's 0644, so a mode copied through the link would show.
TEST(run, links_and_setuid_sheets_are_replaced_by_plain_sheets_and_link_targets_stay) {
    scratch dir;
    dir.write("target", "target");
    chmod((dir / "target").c_str(), 0644);
    fs::create_symlink("target", dir / sheet(0));
    dir.write(sheet(1), "old");
    chmod((dir / sheet(1)).c_str(), 07755);
    fs::create_symlink("nowhere", dir / sheet(3));
    result r = dir.run({.umask = 077});
    EXPECT_EQ(r.status, 0) << r.err;
    // Uses lstat so that a link still standing at the name is seen as a link and fails the
    // regular-file check. The checks are EXPECT because an ASSERT cannot return from a lambda that
    // yields a value.
    auto mode_of = [&](const std::string& name) {
        struct stat st {};
        EXPECT_EQ(lstat((dir / name).c_str(), &st), 0) << name;
        EXPECT_TRUE(S_ISREG(st.st_mode)) << name;
        return st.st_mode & 07777;
    };
    EXPECT_EQ(mode_of(sheet(0)), 0600u);
    // The permission bits of 07755 survive, while setuid, setgid and the sticky bit are dropped.
    EXPECT_EQ(mode_of(sheet(1)), 0755u);
    EXPECT_EQ(mode_of(sheet(2)), 0600u);
    EXPECT_EQ(mode_of(sheet(3)), 0600u);
    EXPECT_EQ(mode_of("target"), 0644u);
    EXPECT_EQ(png_check::read_file(dir / "target"), (bytes{'t', 'a', 'r', 'g', 'e', 't'}));
    // The target sorts after the out- names, hence the place at the end. An extra entry such as
    // nowhere, created by writing through the dangling link, would make the lists differ.
    auto want = five_sheets;
    want.push_back("target");
    EXPECT_EQ(entries(dir), want);
    for (int layer : {0, 1, 3}) expect_valid_sheet(dir / sheet(layer));
}

// The mode of a sheet that replaces what was at its name, or is new: the old regular file's
// bits, else 0666 less the umask, whatever a link at the name leads to.
struct mode_case {
    const char* name;
    // Runs once the read-only target exists and before the directory may change owner, so it can
    // link to the target and still create files as the test's own user.
    std::function<void(const scratch&)> prepare;
    mode_t umask;
    bool as_nobody;
    mode_t mode;  // of out-0000.png afterwards
};

void PrintTo(const mode_case& c, std::ostream* os) { *os << c.name; }

class replaced_sheet : public testing::TestWithParam<mode_case> {};

// The target's 0444 is none of the modes the table expects, so a sheet that took its mode from the
// target would be caught.
TEST_P(replaced_sheet, is_a_whole_sheet_of_the_right_mode_and_link_targets_stay) {
    const mode_case& c = GetParam();
    scratch dir;
    dir.write("target", "target");
    chmod((dir / "target").c_str(), 0444);
    c.prepare(dir);
    // Replacing a name needs write permission on the directory, not on the old file, so nobody
    // must own it. Only root can give it away; under another user the step is skipped.
    if (c.as_nobody && getuid() == 0) ASSERT_EQ(chown(dir.path().c_str(), nobody, nogroup), 0);
    result r = dir.run({.as_nobody = c.as_nobody, .umask = c.umask});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    struct stat st {};
    ASSERT_EQ(lstat((dir / sheet(0)).c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, c.mode);
    expect_valid_sheet(dir / sheet(0));
    EXPECT_EQ(png_check::read_file(dir / "target"), (bytes{'t', 'a', 'r', 'g', 'e', 't'}));
    ASSERT_EQ(stat((dir / "target").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
}

// The umask is chosen to tell kept bits from fresh ones: 0620 under 022 would become 0600 if the
// umask were applied. The loop is a link to its own name, which cannot be followed to any file.
// The read-only case runs as nobody because root may write a file whatever its permission bits
// say.
INSTANTIATE_TEST_SUITE_P(
    table, replaced_sheet,
    testing::Values(
        mode_case{"new_under_umask_0", [](const scratch&) {}, 0, false, 0666},
        mode_case{"new_under_umask_027", [](const scratch&) {}, 027, false, 0640},
        mode_case{"old_regular_file_keeps_its_bits", [](const scratch& d) {
                      d.write(sheet(0), "old");
                      chmod((d / sheet(0)).c_str(), 0620);
                  }, 022, false, 0620},
        mode_case{"link_loop", [](const scratch& d) { fs::create_symlink(sheet(0), d / sheet(0)); }, 022, false, 0644},
        mode_case{"link_to_a_read_only_file", [](const scratch& d) { fs::create_symlink("target", d / sheet(0)); }, 022,
                  true, 0644},
        mode_case{"link_to_a_directory", [](const scratch& d) {
                      // Renaming onto a link replaces the link itself, so the sheet must end up at
                      // the name and not inside sub. Its mode is that of a new file, 0666 less
                      // 002, which is 0664.
                      fs::create_directory(d / "sub");
                      fs::create_directory_symlink("sub", d / sheet(0));
                  }, 002, false, 0664}),
    [](const auto& info) { return std::string(info.param.name); });

class replacing_outputs : public testing::TestWithParam<output_case> {};

TEST_P(replacing_outputs, are_written_or_refused_as_the_case_wants) { run_row(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    table, replacing_outputs,
    testing::Values(
        // Each replaced file is flushed before its rename, and the directory after the last.
        output_case{.name = "a_failed_close_keeps_the_old_sheet",
                    .prepare = [](const scratch& d) { d.write(sheet(2), "old"); },
                    .run = {.environment = {"STENCIL_FAIL_CLOSE=out-0002.png"}},
                    .io_shim = true,
                    .status = 1,
                    .err = {"stencil-sheets: out-0002.png: Input/output error"},
                    .check = [](const finished_run& f) {
                        // The old content is compared byte by byte, as it was never a valid sheet.
                        // Layers 3 and 4 must be whole too: one failure gives status 1 but does
                        // not stop the sheets after it.
                        EXPECT_EQ(png_check::read_file(f.dir / sheet(2)), (bytes{'o', 'l', 'd'}));
                        for (int layer : {0, 1, 3, 4}) expect_valid_sheet(f.dir / sheet(layer));
                    }},
        output_case{.name = "each_sheet_flushed_before_its_rename_and_the_directory_after_the_last",
                    .run = {.environment = {"STENCIL_SYNC_LOG=sync.log"}},
                    .io_shim = true,
                    .check = [](const finished_run& f) {
                        std::ifstream in(f.dir / "sync.log");
                        std::string log((std::istreambuf_iterator<char>(in)), {});
                        auto lines = lines_of(log);
                        // Two lines for each of the five sheets and one for the directory. It has
                        // to be an ASSERT, since the lines are indexed up to 10 below.
                        ASSERT_EQ(lines.size(), 11u) << log;
                        for (size_t layer = 0; layer < 5; ++layer) {
                            const std::string& synced = lines[2 * layer];
                            // The temporary name is taken from the flush line and expected again
                            // in the rename, which proves that the file flushed is the very one
                            // moved into place. Only its beginning is checked, with rfind at
                            // position 0 as a starts-with test.
                            std::string temp = synced.substr(synced.find(' ') + 1);
                            EXPECT_EQ(synced.rfind("fsync ." + sheet(int(layer)) + ".stencil-sheets-", 0), 0u) << synced;
                            EXPECT_EQ(lines[2 * layer + 1], "rename " + temp + " " + sheet(int(layer)));
                        }
                        // A rename is itself a change to the directory, so it is sure to outlast a
                        // crash only once the directory has been flushed as well.
                        EXPECT_EQ(lines[10], "fsync " + f.dir.path().filename().string());
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
