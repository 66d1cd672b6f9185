// Replacing a file through atomic_file, from within one process: what the directory holds
// afterwards.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "file/atomic_file.hpp"
#include "scratch_dir.hpp"

namespace {

namespace fs = std::filesystem;

using test_support::scratch_dir;

// Writes through atomic_file in a scratch directory of each test's own, then checks what the
// target holds and which names the directory lists. Bytes go in with write and take the target's
// place at commit; an empty commit message means success. Comparing the whole list of entries
// makes any leftover working file fail a test. A target that can't be opened reads as an empty
// string, so it never passes for expected content.
std::string content_of(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool write(file::atomic_file& f, const std::string& s) {
    return f.write(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

// The commit's message: empty when it put the file in place.
std::string committed(file::atomic_file& f) { return f.commit().message(); }

TEST(atomic_file, two_writers_of_one_name_keep_apart_and_the_last_commit_wins) {
    scratch_dir dir;
    std::string path = (dir / "out.png").string();
    file::atomic_file first(path), second(path);
    EXPECT_TRUE(write(first, "first"));
    EXPECT_TRUE(write(second, "second"));
    EXPECT_EQ(committed(first), "");
    // The second writer already has its bytes by now, yet they must not show under the shared name
    // until its own commit.
    EXPECT_EQ(content_of(path), "first");
    EXPECT_EQ(committed(second), "");
    EXPECT_EQ(content_of(path), "second");
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"out.png"});
}

TEST(atomic_file, dropped_before_commit_leaves_the_old_file_alone) {
    scratch_dir dir;
    // The temporary stream closes at the end of this statement, so the old content is in the file
    // before the writer exists.
    std::ofstream(dir / "out.png") << "old";
    {
        // Destroyed at the inner brace with no commit, so the checks below see what its destructor
        // leaves.
        file::atomic_file f((dir / "out.png").string());
        EXPECT_TRUE(write(f, "new"));
    }
    EXPECT_EQ(content_of(dir / "out.png"), "old");
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"out.png"});
}

TEST(atomic_file, a_name_as_long_as_a_directory_entry_may_be_is_written) {
    scratch_dir dir;
    // With the 4 characters of the extension this makes 255, the usual Linux limit for one name; a
    // working name formed by lengthening it would be refused.
    std::string name(251, 'n');
    name += ".pdf";
    file::atomic_file f((dir / name).string());
    EXPECT_TRUE(write(f, "pdf"));
    EXPECT_EQ(committed(f), "");
    EXPECT_EQ(content_of(dir / name), "pdf");
    EXPECT_EQ(dir.entries(), std::vector<std::string>{name});
}

// A file that cannot be made refuses every byte, and its commit names it with the reason.
TEST(atomic_file, one_that_cannot_be_made_refuses_bytes_and_says_why_naming_itself) {
    scratch_dir dir;
    // The parent directory is never created, hence ENOENT below.
    const std::string path = (dir / "missing" / "out.png").string();
    file::atomic_file f(path);
    EXPECT_FALSE(write(f, "png"));
    EXPECT_EQ(committed(f), path + ": " + std::strerror(ENOENT));
    // The missing parent must not have been created along the way either.
    EXPECT_TRUE(dir.entries().empty());
}

}  // namespace
